// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <thread>

#include "core/config_image.h"
#include "device/stoppable_library.h"
#include "device/transfer.h"

namespace vpe {
class HidLibrary;
}

namespace vpe::editor {

// What a finished transfer hands back: its result, for a read the board's configuration, and
// for a board that would not open the library's reason, when it tells one.
struct TransferOutcome {
    DeviceResult result = DeviceResult::Success;
    ConfigImage image{};
    std::optional<std::int32_t> openFailure;
    // The board's serial number as its unit button shows it ("10012"); empty when the board
    // would not tell it.
    std::string unitText;
    // The stop signal (SIGINT, SIGTERM, SIGHUP) that came while the transfer ran, or 0: no
    // report went to the board after it.
    int stopSignal = 0;
};

// Runs one register loop at a time on a thread of its own, so that the windows stay live
// and their repaints cost the board nothing. Progress texts and the outcome come back as
// queued signals. While a transfer runs, the board library belongs to that thread alone;
// the thread is joined before the outcome is handed on, so everything it did is seen whole.
// A stop signal during a transfer ends it between two reports (see StoppableLibrary).
class TransferRunner final : public QObject {
    Q_OBJECT
public:
    explicit TransferRunner(HidLibrary& hid, QObject* parent = nullptr);
    // Waits for a transfer still running: a board is never left half-written.
    ~TransferRunner() override;
    TransferRunner(const TransferRunner&) = delete;
    TransferRunner& operator=(const TransferRunner&) = delete;

    bool Running() const { return thread_.joinable(); }

    // Writes `image` to unit `unit` of the boards with `productId`; false, and nothing started, while another transfer
    // runs. `unitText` is the board's serial number as the unit choice showed it; when there was none, the board is
    // asked before it is closed, after a write whether it went through or not, after a read once it went through.
    // Either way the outcome has it, unless the board did not answer.
    bool StartWrite(std::int32_t productId, int unit, const ConfigImage& image, const std::string& unitText);
    bool StartRead(std::int32_t productId, int unit, const std::string& unitText);

signals:
    void progress(const QString& text);
    void finished(const vpe::editor::TransferOutcome& outcome);
    // Emitted by the transfer's thread as its last act; Finish takes it up, queued.
    void threadEnded();

private:
    bool Start(std::function<TransferOutcome(HidLibrary& lib, const ProgressSink&)> work);
    static BeforeClose SerialInto(HidLibrary& lib, TransferOutcome& outcome);
    void Finish();

    HidLibrary& hid_;
    // The library of the transfer under way; made and ended on the windows' thread.
    std::optional<StoppableLibrary> stoppable_;
    std::thread thread_;
    TransferOutcome outcome_;
};

}  // namespace vpe::editor

Q_DECLARE_METATYPE(vpe::editor::TransferOutcome)
