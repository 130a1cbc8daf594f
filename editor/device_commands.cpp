// SPDX-License-Identifier: MIT
#include "editor/device_commands.h"

#include <QAction>
#include <QCoreApplication>
#include <memory>
#include <utility>

#include "device/transfer.h"
#include "device/units.h"
#include "editor/form1.h"
#include "editor/frm_status.h"
#include "editor/module1.h"
#include "editor/prompts.h"

namespace {

// Holds Module1::deviceCommandRunning for the length of one device command.
class RunningGuard final {
public:
    explicit RunningGuard(bool& flag) : flag_(flag) { flag_ = true; }
    ~RunningGuard() { flag_ = false; }
    RunningGuard(const RunningGuard&) = delete;
    RunningGuard& operator=(const RunningGuard&) = delete;

private:
    bool& flag_;
};

void ProcessEvents() { QCoreApplication::processEvents(); }

std::unique_ptr<frmStatus> ShowStatus(Form1& form)
{
    auto status = std::make_unique<frmStatus>(form.module().horizontalScreenRatio, &form);
    status->ShowModeless();
    return status;
}

// The error boxes come up over the status window, which is still on screen.
void ReportFailure(Prompts& prompts, frmStatus& status, vpe::DeviceResult result)
{
    if (result == vpe::DeviceResult::NotFound)
        prompts.Message(&status, QStringLiteral("Device Not Found"), QStringLiteral("Error"),
                        Prompts::Icon::Exclamation);
    else if (result == vpe::DeviceResult::IoError)
        prompts.Message(&status, QStringLiteral("Device I/O Error"), QStringLiteral("Error"),
                        Prompts::Icon::Exclamation);
}

vpe::ProgressSink SinkOf(frmStatus& status)
{
    return [&status](const std::string& text) { status.SetStatus(QString::fromStdString(text)); };
}

}  // namespace

DeviceCommands::DeviceCommands(Form1& form, std::function<void()> save) : form_(form), save_(std::move(save)) {}

void DeviceCommands::SendConfiguration(std::int32_t productId)
{
    Module1& module = form_.module();
    if (module.deviceCommandRunning)
        return;
    const RunningGuard running(module.deviceCommandRunning);

    auto status = ShowStatus(form_);
    const vpe::ConfigImage image = form_.BuildConfigImage();
    const int unit = vpe::SelectUnit(module.hid, productId, module.prompts.Units());
    if (unit == 0) {
        status.reset();
        ProcessEvents();
        return;
    }
    const vpe::DeviceResult result = vpe::WriteDevice(module.hid, unit, image, SinkOf(*status), ProcessEvents);
    ReportFailure(module.prompts, *status, result);
    status.reset();
    ProcessEvents();
    if (result == vpe::DeviceResult::Success)
        module.prompts.Message(&form_, QStringLiteral("VELMOR-PE Programmed Successfully"),
                               QStringLiteral("Programmed"), Prompts::Icon::Information);
}

void DeviceCommands::ReceiveConfiguration(std::int32_t productId)
{
    Module1& module = form_.module();
    if (module.deviceCommandRunning)
        return;
    if (module.modified) {
        const Prompts::Answer answer =
            module.prompts.Message(&form_, QStringLiteral("Do You Want To Save This File?"),
                                   QStringLiteral("Save File?"), Prompts::Icon::Question,
                                   Prompts::Buttons::YesNoCancel);
        if (answer == Prompts::Answer::Cancel)
            return;
        if (answer == Prompts::Answer::Yes) {
            if (save_)
                save_();
            if (module.modified)
                return;
        }
    }
    // Set only now: Save itself refuses to start while a device command runs.
    const RunningGuard running(module.deviceCommandRunning);

    auto status = ShowStatus(form_);
    const int unit = vpe::SelectUnit(module.hid, productId, module.prompts.Units());
    if (unit == 0) {
        // A cancelled choice means the read never started: the document stays as it was.
        status.reset();
        ProcessEvents();
        return;
    }
    vpe::ConfigImage image{};
    const vpe::DeviceResult result = vpe::ReadDevice(module.hid, unit, image, SinkOf(*status), ProcessEvents);
    if (result == vpe::DeviceResult::Success)
        form_.ApplyConfigImage(image);
    else
        ReportFailure(module.prompts, *status, result);
    status.reset();
    ProcessEvents();
    if (result == vpe::DeviceResult::Success)
        module.prompts.Message(&form_,
                               QStringLiteral("Configuration File Read Successfully From The VELMORPE Device"),
                               QStringLiteral("Successful Read"), Prompts::Icon::Information);
    module.fileName.clear();
    module.modified = true;
}

void ConnectDeviceCommands(QAction* fsend, QAction* freceive, DeviceCommands& commands)
{
    QObject::connect(fsend, &QAction::triggered, fsend,
                     [&commands] { commands.SendConfiguration(vpe::kProductId); });
    QObject::connect(freceive, &QAction::triggered, freceive,
                     [&commands] { commands.ReceiveConfiguration(vpe::kProductId); });
}
