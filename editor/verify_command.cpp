// SPDX-License-Identifier: MIT
#include "editor/verify_command.h"

#include <QAction>
#include <QCoreApplication>
#include <QStringList>
#include <memory>

#include "device/transfer.h"
#include "device/units.h"
#include "editor/form1.h"
#include "editor/frm_status.h"
#include "editor/module1.h"
#include "editor/prompts.h"

namespace {

void ProcessEvents() { QCoreApplication::processEvents(); }

// Holds Module1::deviceCommandRunning for the length of the command, as the transfers do.
class RunningGuard final {
public:
    explicit RunningGuard(bool& flag) : flag_(flag) { flag_ = true; }
    ~RunningGuard() { flag_ = false; }
    RunningGuard(const RunningGuard&) = delete;
    RunningGuard& operator=(const RunningGuard&) = delete;

private:
    bool& flag_;
};

}  // namespace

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
    const RunningGuard running(module.deviceCommandRunning);

    auto status = std::make_unique<frmStatus>(module.horizontalScreenRatio, &form_);
    status->ShowModeless();
    const int unit = vpe::SelectUnit(module.hid, productId, module.prompts.Units());
    if (unit == 0) {
        status.reset();
        ProcessEvents();
        return;
    }
    vpe::ConfigImage board{};
    const vpe::DeviceResult result = vpe::ReadDevice(
        module.hid, unit, board, [&status](const std::string& text) { status->SetStatus(QString::fromStdString(text)); },
        ProcessEvents);
    // The error boxes come up over the status window, as those of the transfers do.
    if (result == vpe::DeviceResult::NotFound)
        module.prompts.Message(status.get(), QStringLiteral("Device Not Found"), QStringLiteral("Error"),
                               Prompts::Icon::Exclamation);
    else if (result == vpe::DeviceResult::IoError)
        module.prompts.Message(status.get(), QStringLiteral("Device I/O Error"), QStringLiteral("Error"),
                               Prompts::Icon::Exclamation);
    status.reset();
    ProcessEvents();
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
