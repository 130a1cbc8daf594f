// SPDX-License-Identifier: MIT
#include "editor/commands/verify_command.h"

#include "editor/commands/device_commands.h"

#include "device/transfer.h"
#include "editor/document/document.h"
#include "editor/transfer/device_session.h"

namespace vpe::editor {

QString VerifyEqualMessage() { return QStringLiteral("The VELMOR-PE holds exactly this configuration."); }

Prompts::Report VerifyDifferencesReport(const std::vector<vpe::ConfigDifference>& differences,
                                        const std::string& unitText)
{
    Prompts::Report report;
    report.title = QStringLiteral("Verify");
    // Which board differs, by the serial number its unit button shows, when it is known.
    const QString board = unitText.empty()
                              ? QStringLiteral("The VELMOR-PE")
                              : QStringLiteral("The VELMOR-PE (Unit %1)").arg(QString::fromStdString(unitText));
    report.summary =
        differences.size() == 1
            ? QStringLiteral("%1 differs from this configuration in one place.").arg(board)
            : QStringLiteral("%1 differs from this configuration in %2 places.").arg(board).arg(differences.size());
    report.headings = {QStringLiteral("Item"), QStringLiteral("This configuration"), QStringLiteral("The VELMOR-PE")};
    for (const vpe::ConfigDifference& difference : differences)
        report.rows.push_back({QString::fromStdString(difference.item), QString::fromStdString(difference.left),
                               QString::fromStdString(difference.right)});
    return report;
}

VerifyCommand::VerifyCommand(const Document& document, DeviceSession& session, Prompts& prompts, QWidget& owner)
    : document_(document), session_(session), prompts_(prompts), owner_(owner)
{
}

void VerifyCommand::Verify(std::int32_t productId)
{
    const auto compare = [this](const TransferOutcome& outcome) {
        if (outcome.result != DeviceResult::Success)
            return;
        // Compared with the document as it is now, which is what the user sees beside the answer.
        const std::vector<ConfigDifference> differences = DiffImages(document_.Image(), outcome.image);
        if (differences.empty())
            prompts_.Message(&owner_, NamingTheBoard(VerifyEqualMessage(), outcome), QStringLiteral("Verify"),
                             Prompts::Icon::Information);
        else
            prompts_.ShowReport(&owner_, VerifyDifferencesReport(differences, outcome.unitText));
    };
    session_.Read(productId, compare, UnitUse::Verify);
}

}  // namespace vpe::editor
