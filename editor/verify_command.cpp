// SPDX-License-Identifier: MIT
#include "editor/verify_command.h"

#include <QAction>
#include <QStringList>

#include "device/transfer.h"
#include "editor/form1.h"
#include "editor/device_session.h"
#include "editor/module1.h"
#include "editor/prompts.h"

QString VerifyReport(const std::vector<vpe::ConfigDifference>& differences, std::size_t shown)
{
    if (differences.empty())
        return QStringLiteral("The VELMOR-PE holds exactly this configuration.");
    QStringList lines;
    lines << (differences.size() == 1 ? QStringLiteral("The VELMOR-PE differs from this configuration in one place")
                                      : QStringLiteral("The VELMOR-PE differs from this configuration in %1 places")
                                            .arg(differences.size()))
          << QStringLiteral("(this configuration -> the VELMOR-PE):") << QString();
    for (std::size_t n = 0; n < differences.size() && n < shown; ++n)
        lines << QString::fromStdString(differences[n].Text());
    if (differences.size() > shown)
        lines << QStringLiteral("... and %1 more.").arg(differences.size() - shown);
    return lines.join(QLatin1Char('\n'));
}

VerifyCommand::VerifyCommand(Form1& form) : form_(form) {}

void VerifyCommand::VerifyConfiguration(std::int32_t productId)
{
    Module1& module = form_.module();
    if (module.deviceCommandRunning)
        return;
    DeviceSession session(form_);
    vpe::ConfigImage board{};
    const std::optional<vpe::DeviceResult> read = session.ChooseAndRead(productId, board);
    if (!read)
        return;
    const vpe::DeviceResult result = *read;
    session.Finish(result);
    if (result != vpe::DeviceResult::Success)
        return;

    // Compared with the window as it is now, which is what the user sees beside the answer.
    const std::vector<vpe::ConfigDifference> differences = vpe::DiffImages(form_.BuildConfigImage(), board);
    module.prompts.Message(&form_, VerifyReport(differences), QStringLiteral("Verify"),
                           differences.empty() ? Prompts::Icon::Information : Prompts::Icon::Exclamation);
}

void ConnectVerifyCommand(QAction* fverify, VerifyCommand& command)
{
    QObject::connect(fverify, &QAction::triggered, fverify,
                     [&command] { command.VerifyConfiguration(vpe::kProductId); });
}
