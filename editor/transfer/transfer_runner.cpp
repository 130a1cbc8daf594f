// SPDX-License-Identifier: MIT
#include "editor/transfer/transfer_runner.h"

#include <utility>

#include "device/hid_library.h"
#include "device/units.h"

namespace vpe::editor {

TransferRunner::TransferRunner(HidLibrary& hid, QObject* parent) : QObject(parent), hid_(hid)
{
    qRegisterMetaType<TransferOutcome>();
    // Queued after every progress text the thread sent, so the window shows the last one first.
    connect(this, &TransferRunner::threadEnded, this, &TransferRunner::Finish, Qt::QueuedConnection);
}

TransferRunner::~TransferRunner()
{
    if (thread_.joinable())
        thread_.join();
}

BeforeClose TransferRunner::SerialInto(HidLibrary& lib, TransferOutcome& outcome)
{
    if (!outcome.unitText.empty())
        return {};
    // A query that fails costs the message its serial number, never the transfer its outcome.
    return [&lib, &outcome](DeviceHandle& handle) {
        if (const std::optional<SerialBytes> serial = QuerySerialNumber(lib, handle))
            outcome.unitText = SerialNumberText(*serial);
    };
}

bool TransferRunner::StartWrite(std::int32_t productId, int unit, const ConfigImage& image, const std::string& unitText)
{
    return Start([productId, unit, image, unitText](HidLibrary& lib, const ProgressSink& progress) {
        TransferOutcome outcome;
        outcome.unitText = unitText;
        outcome.result = WriteDevice(
            lib, productId, unit, image, progress, [] {}, SerialInto(lib, outcome));
        outcome.image = image;
        return outcome;
    });
}

bool TransferRunner::StartRead(std::int32_t productId, int unit, const std::string& unitText)
{
    return Start([productId, unit, unitText](HidLibrary& lib, const ProgressSink& progress) {
        TransferOutcome outcome;
        outcome.unitText = unitText;
        outcome.result = ReadDevice(
            lib, productId, unit, outcome.image, progress, [] {}, SerialInto(lib, outcome));
        return outcome;
    });
}

bool TransferRunner::Start(std::function<TransferOutcome(HidLibrary& lib, const ProgressSink&)> work)
{
    if (thread_.joinable())
        return false;
    stoppable_.emplace(hid_);
    // Emitted on the transfer's thread; the receivers live on the windows' thread, so
    // every text reaches them queued, in order.
    const ProgressSink progressSink = [this](const std::string& text) { emit progress(QString::fromStdString(text)); };
    thread_ = std::thread([this, work = std::move(work), progressSink] {
        outcome_ = work(*stoppable_, progressSink);
        // The reason belongs to the thread whose open failed: this one.
        if (outcome_.result == DeviceResult::NotFound)
            outcome_.openFailure = stoppable_->LastError();
        emit threadEnded();
    });
    return true;
}

void TransferRunner::Finish()
{
    thread_.join();  // it has ended but for returning
    outcome_.stopSignal = stoppable_->StopSignal();
    stoppable_.reset();
    emit finished(outcome_);
}

}  // namespace vpe::editor
