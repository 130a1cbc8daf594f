// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <QString>
#include <functional>

#include "core/config_image.h"
#include "device/transfer.h"

namespace vpe {
class HidLibrary;
}

namespace vpe::editor {

// What a finished transfer hands back: its result, and for a read the board's configuration.
struct TransferOutcome {
    DeviceResult result = DeviceResult::Success;
    ConfigImage image{};
};

// Runs one register loop at a time on a thread of its own, so that the windows stay live
// and their repaints cost the board nothing. Progress texts and the outcome come back as
// queued signals. While a transfer runs, the board library belongs to that thread alone.
class TransferRunner final : public QObject {
    Q_OBJECT
public:
    explicit TransferRunner(HidLibrary& hid, QObject* parent = nullptr);
    // Waits for a transfer still running: a board is never left half-written.
    ~TransferRunner() override;
    TransferRunner(const TransferRunner&) = delete;
    TransferRunner& operator=(const TransferRunner&) = delete;

    bool Running() const { return thread_ != nullptr; }

    // Writes `image` to `unit`; false, and nothing started, while another transfer runs.
    bool StartWrite(int unit, const ConfigImage& image);
    bool StartRead(int unit);

signals:
    void progress(const QString& text);
    void finished(const vpe::editor::TransferOutcome& outcome);

private:
    bool Start(std::function<TransferOutcome(const ProgressSink&)> work);

    HidLibrary& hid_;
    QThread* thread_ = nullptr;
    TransferOutcome outcome_;
};

}  // namespace vpe::editor

Q_DECLARE_METATYPE(vpe::editor::TransferOutcome)
