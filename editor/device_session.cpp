// SPDX-License-Identifier: MIT
#include "editor/device_session.h"

#include <QCoreApplication>

#include "device/units.h"
#include "editor/form1.h"
#include "editor/frm_status.h"
#include "editor/module1.h"
#include "editor/prompts.h"

DeviceSession::DeviceSession(Form1& form)
    : form_(form), status_(std::make_unique<frmStatus>(form.module().horizontalScreenRatio, &form))
{
    form_.module().deviceCommandRunning = true;
    status_->ShowModeless();
}

DeviceSession::~DeviceSession()
{
    status_.reset();
    form_.module().deviceCommandRunning = false;
}

int DeviceSession::ChooseUnit(std::int32_t productId)
{
    Module1& module = form_.module();
    return vpe::SelectUnit(module.hid, productId, module.prompts.Units());
}

std::optional<vpe::DeviceResult> DeviceSession::ChooseAndWrite(std::int32_t productId,
                                                              const vpe::ConfigImage& image)
{
    const int unit = ChooseUnit(productId);
    if (unit == 0) {
        Finish(vpe::DeviceResult::Success);
        return std::nullopt;
    }
    return vpe::WriteDevice(form_.module().hid, unit, image, Progress(), Yield);
}

std::optional<vpe::DeviceResult> DeviceSession::ChooseAndRead(std::int32_t productId, vpe::ConfigImage& image)
{
    const int unit = ChooseUnit(productId);
    if (unit == 0) {
        Finish(vpe::DeviceResult::Success);
        return std::nullopt;
    }
    return vpe::ReadDevice(form_.module().hid, unit, image, Progress(), Yield);
}

vpe::ProgressSink DeviceSession::Progress()
{
    frmStatus* status = status_.get();
    return [status](const std::string& text) { status->SetStatus(QString::fromStdString(text)); };
}

void DeviceSession::Yield() { QCoreApplication::processEvents(); }

void DeviceSession::Finish(vpe::DeviceResult result)
{
    Prompts& prompts = form_.module().prompts;
    if (status_ && result == vpe::DeviceResult::NotFound)
        prompts.Message(status_.get(), QStringLiteral("Device Not Found"), QStringLiteral("Error"),
                        Prompts::Icon::Exclamation);
    else if (status_ && result == vpe::DeviceResult::IoError)
        prompts.Message(status_.get(), QStringLiteral("Device I/O Error"), QStringLiteral("Error"),
                        Prompts::Icon::Exclamation);
    status_.reset();
    Yield();
}
