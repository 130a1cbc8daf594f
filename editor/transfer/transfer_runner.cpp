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

BeforeClose TransferRunner::SerialInto(TransferOutcome& outcome)
{
    if (!outcome.unitText.empty())
        return {};
    // A query that fails costs the message its serial number, never the transfer its outcome.
    return [this, &outcome](DeviceHandle& handle) {
        if (const std::optional<SerialBytes> serial = QuerySerialNumber(hid_, handle))
            outcome.unitText = SerialNumberText(*serial);
    };
}

bool TransferRunner::StartWrite(int unit, const ConfigImage& image, const std::string& unitText)
{
    return Start([this, unit, image, unitText](const ProgressSink& progress) {
        TransferOutcome outcome;
        outcome.unitText = unitText;
        outcome.result = WriteDevice(
            hid_, unit, image, progress, [] {}, SerialInto(outcome));
        outcome.image = image;
        return outcome;
    });
}

bool TransferRunner::StartRead(int unit, const std::string& unitText)
{
    return Start([this, unit, unitText](const ProgressSink& progress) {
        TransferOutcome outcome;
        outcome.unitText = unitText;
        outcome.result = ReadDevice(
            hid_, unit, outcome.image, progress, [] {}, SerialInto(outcome));
        return outcome;
    });
}

bool TransferRunner::Start(std::function<TransferOutcome(const ProgressSink&)> work)
{
    if (thread_.joinable())
        return false;
    // Emitted on the transfer's thread; the receivers live on the windows' thread, so
    // every text reaches them queued, in order.
    const ProgressSink progressSink = [this](const std::string& text) { emit progress(QString::fromStdString(text)); };
    thread_ = std::thread([this, work = std::move(work), progressSink] {
        outcome_ = work(progressSink);
        // The reason belongs to the thread whose open failed: this one.
        if (outcome_.result == DeviceResult::NotFound)
            outcome_.openFailure = hid_.LastError();
        emit threadEnded();
    });
    return true;
}

void TransferRunner::Finish()
{
    thread_.join();  // it has ended but for returning
    emit finished(outcome_);
}

}  // namespace vpe::editor
