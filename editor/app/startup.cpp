// SPDX-License-Identifier: MIT
#include "editor/app/startup.h"

#include <QCoreApplication>
#include <QDir>
#include <QThread>
#include <future>
#include <QScreen>
#include <QStorageInfo>

#ifndef Q_OS_WIN
#include "device/board_access.h"
#endif
#include "device/hid_library.h"
#include "editor/views/main_window.h"
#include "editor/views/editor_context.h"
#include "editor/dialogs/prompts.h"
#include "ui/screen_ratio.h"

namespace vpe::editor {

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
#ifndef Q_OS_WIN
    // The library's own test: a simulator named by a non-empty value means no USB at all.
    // Windows lets every user open a HID device, so there is nothing to look for there.
    if (qEnvironmentVariable("VELMORPE_SIMULATOR").isEmpty())
        environment.boardWithoutPermission = []() -> std::optional<QString> {
            const auto board = vpe::FindBoardWithoutPermission(static_cast<std::uint16_t>(vpe::kProductId));
            if (!board)
                return std::nullopt;
            return QString::fromStdString(board->node);
        };
#endif
    return environment;
}

void ReportBindFailure(EditorContext& context, const std::string& what)
{
    // The start-up probe binds the library on a thread of its own: the message waits for
    // the windows' thread, which takes it up once the probe has ended.
    if (QThread::currentThread() != QCoreApplication::instance()->thread()) {
        if (!context.pendingBindFailure)
            context.pendingBindFailure = what;
        return;
    }
    if (!context.bindFailed) {
        context.bindFailed = true;
        context.prompts.Message(nullptr,
                               QStringLiteral("The VELMOR-PE device library cannot be used:\n%1")
                                   .arg(QString::fromStdString(what)),
                               QString::fromLatin1(kAppTitle), Prompts::Icon::Exclamation);
    }
    if (context.endProgram)
        context.endProgram(1);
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

std::unique_ptr<MainWindow> StartEditor(EditorContext& context, const StartupEnvironment& environment)
{
    // The first use of the board library binds it and opens unit 1; it runs while the
    // window is built, and nothing else touches the library until it has ended.
    std::future<bool> probe = std::async(std::launch::async, [&context] { return BoardPresent(context.hid); });
    auto window = std::make_unique<MainWindow>(context);
    window->setWindowState(Qt::WindowNoState);
    // The restored size fills the screen too, so that a desktop without a window manager
    // (which ignores the maximized state) still gets a usable window.
    const int top = TwipsToPixelsY(100);
    const QRect screen = window->screen()->availableGeometry();
    window->setGeometry(screen.x(), screen.y() + top, screen.width(), screen.height() - top);
    window->setWindowState(Qt::WindowMaximized);
    context.screenRatio = HorizontalTwipsPerPixel();
    window->Doc().Clear();
    window->BuildInputGrid();

    const bool present = probe.get();
    if (context.pendingBindFailure) {
        const std::string what = *context.pendingBindFailure;
        context.pendingBindFailure.reset();
        ReportBindFailure(context, what);
    }
    if (context.bindFailed)
        return nullptr;
    if (!present) {
        const std::optional<QString> refused =
            environment.boardWithoutPermission ? environment.boardWithoutPermission() : std::nullopt;
        context.prompts.Message(nullptr, refused ? NoPermissionMessage(*refused) : NoBoardMessage(),
                               QString::fromLatin1(kAppTitle), Prompts::Icon::Exclamation);
        return nullptr;
    }

    window->show();

    const QString label = environment.volumeLabel ? environment.volumeLabel(environment.currentDirectory) : QString();
    if (IsDistributionCdLabel(label))
        context.prompts.Message(window.get(), CdWarningMessage(), QString::fromLatin1(kAppTitle),
                               Prompts::Icon::Exclamation);
    return window;
}

}  // namespace vpe::editor
