// SPDX-License-Identifier: MIT
#include "editor/commands/verify_command.h"

#include <QAction>

#include "device/transfer.h"
#include "editor/views/main_window.h"
#include "editor/transfer/device_session.h"
#include "editor/views/editor_context.h"
#include "editor/dialogs/prompts.h"

namespace vpe::editor {

QString VerifyEqualMessage() { return QStringLiteral("The VELMOR-PE holds exactly this configuration."); }

Prompts::Report VerifyDifferencesReport(const std::vector<vpe::ConfigDifference>& differences)
{
    Prompts::Report report;
    report.title = QStringLiteral("Verify");
    report.summary = differences.size() == 1
                         ? QStringLiteral("The VELMOR-PE differs from this configuration in one place.")
                         : QStringLiteral("The VELMOR-PE differs from this configuration in %1 places.")
                               .arg(differences.size());
    report.headings = {QStringLiteral("Item"), QStringLiteral("This configuration"), QStringLiteral("The VELMOR-PE")};
    for (const vpe::ConfigDifference& difference : differences)
        report.rows.push_back({QString::fromStdString(difference.item), QString::fromStdString(difference.left),
                               QString::fromStdString(difference.right)});
    return report;
}

VerifyCommand::VerifyCommand(MainWindow& window, QObject* parent) : QObject(parent), window_(window) {}

VerifyCommand::~VerifyCommand() = default;

void VerifyCommand::VerifyConfiguration(std::int32_t productId)
{
    if (window_.TransferRunning())
        return;
    session_ = std::make_unique<DeviceSession>(window_);
    const bool started = session_->ChooseAndRead(productId, [this](const TransferOutcome& outcome) {
        session_->Finish(outcome.result);
        if (outcome.result == DeviceResult::Success) {
            // Compared with the window as it is now, which is what the user sees beside the answer.
            const std::vector<ConfigDifference> differences = DiffImages(window_.Doc().Image(), outcome.image);
            if (differences.empty())
                window_.Context().prompts.Message(&window_, VerifyEqualMessage(), QStringLiteral("Verify"),
                                                Prompts::Icon::Information);
            else
                window_.Context().prompts.ShowReport(&window_, VerifyDifferencesReport(differences));
        }
        EndSession();
    });
    if (!started)
        EndSession();
}

void VerifyCommand::EndSession()
{
    session_->End();
    // The session may be the sender of the signal that got here: it goes once that returns.
    session_.release()->deleteLater();
    emit finished();
}

void ConnectVerifyCommand(QAction* verifyAction, VerifyCommand& command)
{
    QObject::connect(verifyAction, &QAction::triggered, &command,
                     [&command] { command.VerifyConfiguration(vpe::kProductId); });
}

}  // namespace vpe::editor
