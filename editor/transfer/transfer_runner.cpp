// SPDX-License-Identifier: MIT
#include "editor/transfer/transfer_runner.h"

#include <QThread>
#include <utility>

#include "device/hid_library.h"

namespace vpe::editor {

TransferRunner::TransferRunner(HidLibrary& hid, QObject* parent) : QObject(parent), hid_(hid)
{
    qRegisterMetaType<TransferOutcome>();
}

TransferRunner::~TransferRunner()
{
    // The thread is a child of this runner: it is deleted only once it has ended.
    if (thread_ != nullptr)
        thread_->wait();
}

bool TransferRunner::StartWrite(int unit, const ConfigImage& image)
{
    return Start([this, unit, image](const ProgressSink& progress) {
        return TransferOutcome{WriteDevice(hid_, unit, image, progress, [] {}), image};
    });
}

bool TransferRunner::StartRead(int unit)
{
    return Start([this, unit](const ProgressSink& progress) {
        TransferOutcome outcome;
        outcome.result = ReadDevice(hid_, unit, outcome.image, progress, [] {});
        return outcome;
    });
}

bool TransferRunner::Start(std::function<TransferOutcome(const ProgressSink&)> work)
{
    if (thread_ != nullptr)
        return false;
    // Emitted on the transfer's thread; the receivers live on the windows' thread, so
    // every text reaches them queued, in order.
    const ProgressSink progressSink = [this](const std::string& text) {
        emit progress(QString::fromStdString(text));
    };
    thread_ = QThread::create([this, work = std::move(work), progressSink] { outcome_ = work(progressSink); });
    thread_->setParent(this);
    connect(thread_, &QThread::finished, this, [this] {
        // Queued after every progress text the thread sent, so the window shows the last one first.
        QThread* done = thread_;
        thread_ = nullptr;
        done->deleteLater();
        emit finished(outcome_);
    });
    thread_->start();
    return true;
}

}  // namespace vpe::editor
