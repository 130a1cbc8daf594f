// SPDX-License-Identifier: MIT
#include "editor/startup.h"

#include <QDir>
#include <QScreen>
#include <QStorageInfo>

#include "device/board_access.h"
#include "device/hid_library.h"
#include "editor/form1.h"
#include "editor/module1.h"
#include "editor/prompts.h"
#include "editor/screen_ratio.h"

QString NoBoardMessage()
{
    return QStringLiteral("        No VELMOR-PE devices detected !\r\n"
                          "\r\n"
                          "Click the OK button below, plug the VELMOR-PE\r\n"
                          "into the USB Port, and restart the program.");
}

QString CdWarningMessage()
{
    return QStringLiteral("Warning: The VELMOR-PE programs must be copied to and run\r\n"
                          "from its own folder on the PC's harddrive. The CD itself\r\n"
                          "should be reserved for backup purposes only.");
}

QString NoPermissionMessage(const QString& node)
{
    return QStringLiteral("A VELMOR-PE is plugged in at %1, but this user may not open it.\n"
                          "\n"
                          "The udev rule 60-velmorpe.rules lets the user at the computer use the board. "
                          "Install it with these two commands:\n"
                          "\n"
                          "echo 'SUBSYSTEM==\"hidraw\", ATTRS{idProduct}==\"3650\", TAG+=\"uaccess\"' |\n"
                          "  sudo tee /etc/udev/rules.d/60-velmorpe.rules\n"
                          "sudo udevadm control --reload-rules\n"
                          "\n"
                          "Then unplug the VELMOR-PE, plug it in again, and restart the program.")
        .arg(node);
}

QString RootVolumeLabel(const QString& directory)
{
    const QStorageInfo volume(directory);
    if (!volume.isValid() || QDir(volume.rootPath()) != QDir(directory))
        return {};
    return volume.name();
}

bool IsDistributionCdLabel(const QString& label) { return label.contains(QStringLiteral("VELMORPE"), Qt::CaseSensitive); }

StartupEnvironment SystemEnvironment()
{
    StartupEnvironment environment{QDir::currentPath(), &RootVolumeLabel, {}};
    // The library's own test: a simulator named by a non-empty value means no USB at all.
    if (qEnvironmentVariable("VELMORPE_SIMULATOR").isEmpty())
        environment.boardWithoutPermission = []() -> std::optional<QString> {
            const auto board = vpe::FindBoardWithoutPermission(static_cast<std::uint16_t>(vpe::kProductId));
            if (!board)
                return std::nullopt;
            return QString::fromStdString(board->node);
        };
    return environment;
}

void ReportBindFailure(Module1& module, const std::string& what)
{
    if (!module.bindFailed) {
        module.bindFailed = true;
        module.prompts.Message(nullptr,
                               QStringLiteral("The VELMOR-PE device library cannot be used:\n%1")
                                   .arg(QString::fromStdString(what)),
                               QString::fromLatin1(kAppTitle), Prompts::Icon::Exclamation);
    }
    if (module.endProgram)
        module.endProgram(1);
}

namespace {

// Any failure to open unit 1 counts as no board; a successful open is closed at once.
bool BoardPresent(vpe::HidLibrary& hid)
{
    DeviceHandle handle{};
    if (hid.Open(vpe::kProductId, handle, 1) != 0)
        return false;
    hid.Close(handle);
    return true;
}

}  // namespace

std::unique_ptr<Form1> Main(Module1& module, const StartupEnvironment& environment)
{
    auto form = std::make_unique<Form1>(module);
    form->setWindowState(Qt::WindowNoState);
    // The restored size fills the screen too, so that a desktop without a window manager
    // (which ignores the maximized state) still gets a usable window.
    const int top = TwipsToPixelsY(100);
    const QRect screen = form->screen()->availableGeometry();
    form->setGeometry(screen.x(), screen.y() + top, screen.width(), screen.height() - top);
    form->setWindowState(Qt::WindowMaximized);
    module.modified = false;
    module.horizontalScreenRatio = HorizontalTwipsPerPixel();
    form->ClearVariables();
    form->BuildInputGrid();

    const bool present = BoardPresent(module.hid);
    if (module.bindFailed)
        return nullptr;
    if (!present) {
        const std::optional<QString> refused =
            environment.boardWithoutPermission ? environment.boardWithoutPermission() : std::nullopt;
        module.prompts.Message(nullptr, refused ? NoPermissionMessage(*refused) : NoBoardMessage(),
                               QString::fromLatin1(kAppTitle), Prompts::Icon::Exclamation);
        return nullptr;
    }

    form->show();

    const QString label = environment.volumeLabel ? environment.volumeLabel(environment.currentDirectory) : QString();
    if (IsDistributionCdLabel(label))
        module.prompts.Message(form.get(), CdWarningMessage(), QString::fromLatin1(kAppTitle),
                               Prompts::Icon::Exclamation);
    return form;
}
