// SPDX-License-Identifier: MIT
#include "editor/commands/device_commands.h"

#include <QAction>
#include <utility>

#include "device/transfer.h"
#include "editor/transfer/device_session.h"
#include "editor/views/editor_context.h"
#include "editor/views/main_window.h"
#include "editor/dialogs/prompts.h"

namespace vpe::editor {

DeviceCommands::DeviceCommands(MainWindow& window, std::function<void()> save, QObject* parent)
    : QObject(parent), window_(window), save_(std::move(save))
{
}

DeviceCommands::~DeviceCommands() = default;

void DeviceCommands::SendConfiguration(std::int32_t productId)
{
    if (window_.TransferRunning())
        return;
    session_ = std::make_unique<DeviceSession>(window_);
    const bool started = session_->ChooseAndWrite(productId, window_.Doc().Image(), [this](const TransferOutcome& outcome) {
        session_->Finish(outcome.result);
        if (outcome.result == DeviceResult::Success)
            window_.Context().prompts.Message(&window_, QStringLiteral("VELMOR-PE Programmed Successfully"),
                                            QStringLiteral("Programmed"), Prompts::Icon::Information);
        EndSession();
    });
    if (!started)
        EndSession();
}

void DeviceCommands::ReceiveConfiguration(std::int32_t productId)
{
    if (window_.TransferRunning())
        return;
    Document& document = window_.Doc();
    if (document.Modified()) {
        const Prompts::Answer answer =
            window_.Context().prompts.Message(&window_, QStringLiteral("Do You Want To Save This File?"),
                                            QStringLiteral("Save File?"), Prompts::Icon::Question,
                                            Prompts::Buttons::YesNoCancel);
        if (answer == Prompts::Answer::Cancel)
            return;
        if (answer == Prompts::Answer::Yes) {
            if (save_)
                save_();
            if (document.Modified())
                return;
        }
    }
    // Started only now: Save itself refuses to start while a device command runs.
    session_ = std::make_unique<DeviceSession>(window_);
    const bool started = session_->ChooseAndRead(productId, [this, &document](const TransferOutcome& outcome) {
        if (outcome.result == DeviceResult::Success)
            document.Replace(outcome.image);
        session_->Finish(outcome.result);
        if (outcome.result == DeviceResult::Success)
            window_.Context().prompts.Message(
                &window_, QStringLiteral("Configuration File Read Successfully From The VELMORPE Device"),
                QStringLiteral("Successful Read"), Prompts::Icon::Information);
        // Also after a failure: the document is a new one, held by no file.
        document.MarkUnsaved();
        EndSession();
    });
    // A cancelled choice: the read never started, the document stays as it was.
    if (!started)
        EndSession();
}

void DeviceCommands::EndSession()
{
    session_->End();
    // The session may be the sender of the signal that got here: it goes once that returns.
    session_.release()->deleteLater();
    emit finished();
}

void ConnectDeviceCommands(QAction* writeAction, QAction* readAction, DeviceCommands& commands)
{
    QObject::connect(writeAction, &QAction::triggered, &commands,
                     [&commands] { commands.SendConfiguration(kProductId); });
    QObject::connect(readAction, &QAction::triggered, &commands,
                     [&commands] { commands.ReceiveConfiguration(kProductId); });
}

}  // namespace vpe::editor
