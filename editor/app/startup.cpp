// SPDX-License-Identifier: MIT
#include "editor/app/startup.h"
#include "editor/app/window_placement.h"
#include "editor/document/editor_settings.h"

#include <QCoreApplication>
#include <cstdlib>
#include <utility>
#include <QDir>
#include <QThread>
#include <future>
#include <QScreen>
#include <QStorageInfo>

#include "device/hid_library.h"
#include "device/permission_help.h"
#include "editor/app/editor.h"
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

QString NoPermissionMessage() { return QString::fromStdString(vpe::NoPermissionHelp()); }

QString RootVolumeLabel(const QString& directory)
{
    const QStorageInfo volume(directory);
    if (!volume.isValid() || QDir(volume.rootPath()) != QDir(directory))
        return {};
    return volume.name();
}

bool IsDistributionCdLabel(const QString& label)
{
    return label.contains(QStringLiteral("VELMORPE"), Qt::CaseSensitive);
}

StartupEnvironment SystemEnvironment() { return {QDir::currentPath(), &RootVolumeLabel, DefaultSettingsFile()}; }

BindFailures::BindFailures(Prompts& prompts) : endProgram([](int status) { std::exit(status); }), prompts_(prompts) {}

void BindFailures::Report(const std::string& what)
{
    // The start-up probe binds the library on a thread of its own: the message waits for
    // the windows' thread, which takes it up once the probe has ended.
    if (QThread::currentThread() != QCoreApplication::instance()->thread()) {
        if (!pending_)
            pending_ = what;
        return;
    }
    if (!failed_) {
        failed_ = true;
        prompts_.Message(
            nullptr,
            QStringLiteral("The VELMOR-PE device library cannot be used:\n%1").arg(QString::fromStdString(what)),
            QString::fromLatin1(kAppTitle), Prompts::Icon::Exclamation);
    }
    if (endProgram)
        endProgram(1);
}

void BindFailures::ReportPending()
{
    if (const std::optional<std::string> what = std::exchange(pending_, std::nullopt))
        Report(*what);
}

namespace {

// Whether unit 1 opens (it is closed again at once), and if not, why, as the library tells
// it on the thread that tried.
struct BoardProbe {
    bool present = false;
    std::optional<std::int32_t> failure;
};

BoardProbe ProbeBoard(vpe::HidLibrary& hid)
{
    DeviceHandle handle{};
    if (hid.Open(vpe::kProductId, handle, 1) != 0)
        return {false, hid.LastError()};
    hid.Close(handle);
    return {true, std::nullopt};
}

}  // namespace

std::unique_ptr<Editor> StartEditor(Prompts& prompts, HidLibrary& hid, BindFailures& bindFailures,
                                    const StartupEnvironment& environment, BoardAtStart boardAtStart)
{
    // The first use of the board library binds it and opens unit 1; it runs while the
    // window is built, and nothing else touches the library until it has ended.
    std::future<BoardProbe> probe = std::async(std::launch::async, [&hid] { return ProbeBoard(hid); });
    auto editor = std::make_unique<Editor>(prompts, hid, environment.settingsFile);
    MainWindow& window = editor->Window();
    // Where and as large as it was closed; the first time, maximized.
    if (!RestoreWindowPlacement(window, editor->Settings())) {
        window.setWindowState(Qt::WindowNoState);
        // The restored size fills the screen too, so that a desktop without a window manager
        // (which ignores the maximized state) still gets a usable window.
        const int top = TwipsToPixelsY(100);
        const QRect screen = window.screen()->availableGeometry();
        window.setGeometry(screen.x(), screen.y() + top, screen.width(), screen.height() - top);
        window.setWindowState(Qt::WindowMaximized);
    }

    const BoardProbe board = probe.get();
    bindFailures.ReportPending();
    if (bindFailures.Failed())
        return nullptr;
    // The probe runs even without a board wanted: a library that cannot be bound ends the editor
    // now, before any edit could be lost to it.
    if (!board.present && boardAtStart == BoardAtStart::Required) {
        const bool refused = board.failure == VELMORPE_ERROR_NO_PERMISSION;
        if (prompts.Message(nullptr, refused ? NoPermissionMessage() : NoBoardMessage(), QString::fromLatin1(kAppTitle),
                            Prompts::Icon::Exclamation,
                            Prompts::Buttons::OkOrEditWithoutBoard) != Prompts::Answer::EditWithoutBoard)
            return nullptr;
    }

    window.show();

    const QString label = environment.volumeLabel ? environment.volumeLabel(environment.currentDirectory) : QString();
    if (IsDistributionCdLabel(label))
        prompts.Message(&window, CdWarningMessage(), QString::fromLatin1(kAppTitle), Prompts::Icon::Exclamation);
    return editor;
}

}  // namespace vpe::editor
