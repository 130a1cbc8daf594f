// SPDX-License-Identifier: MIT
#include "editor/transfer/device_session.h"

#include <utility>

#include "device/units.h"
#include "editor/views/editor_context.h"
#include "editor/views/main_window.h"
#include "editor/dialogs/prompts.h"
#include "editor/transfer/transfer_status_window.h"

namespace vpe::editor {

DeviceSession::DeviceSession(MainWindow& window)
    : window_(window),
      status_(std::make_unique<TransferStatusWindow>(window.Context().screenRatio, &window)),
      runner_(window.Context().hid)
{
    window_.SetTransferRunning(true);
    connect(&runner_, &TransferRunner::progress, status_.get(), &TransferStatusWindow::SetStatus);
    status_->ShowModeless();
}

DeviceSession::~DeviceSession() { End(); }

int DeviceSession::ChooseUnit(std::int32_t productId)
{
    EditorContext& context = window_.Context();
    return SelectUnit(context.hid, productId, context.prompts.Units());
}

bool DeviceSession::ChooseAndWrite(std::int32_t productId, const ConfigImage& image, Done done)
{
    const int unit = ChooseUnit(productId);
    if (unit == 0) {
        Finish(DeviceResult::Success);
        return false;
    }
    Await(std::move(done));
    runner_.StartWrite(unit, image);
    return true;
}

bool DeviceSession::ChooseAndRead(std::int32_t productId, Done done)
{
    const int unit = ChooseUnit(productId);
    if (unit == 0) {
        Finish(DeviceResult::Success);
        return false;
    }
    Await(std::move(done));
    runner_.StartRead(unit);
    return true;
}

void DeviceSession::Await(Done done)
{
    connect(
        &runner_, &TransferRunner::finished, this,
        [done = std::move(done)](const TransferOutcome& outcome) { done(outcome); }, Qt::SingleShotConnection);
}

void DeviceSession::Finish(DeviceResult result)
{
    Prompts& prompts = window_.Context().prompts;
    if (status_ && result == DeviceResult::NotFound)
        prompts.Message(status_.get(), QStringLiteral("Device Not Found"), QStringLiteral("Error"),
                        Prompts::Icon::Exclamation);
    else if (status_ && result == DeviceResult::IoError)
        prompts.Message(status_.get(), QStringLiteral("Device I/O Error"), QStringLiteral("Error"),
                        Prompts::Icon::Exclamation);
    status_.reset();
}

void DeviceSession::End()
{
    if (ended_)
        return;
    ended_ = true;
    status_.reset();
    window_.SetTransferRunning(false);
}

}  // namespace vpe::editor
