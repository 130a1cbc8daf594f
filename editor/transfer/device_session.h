// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <cstdint>
#include <functional>
#include <memory>

#include "device/units.h"
#include "editor/transfer/transfer_runner.h"

namespace vpe {
class HidLibrary;
}

namespace vpe::editor {

class Prompts;
class TransferGate;

// A write that failed part way: the board may hold some registers of each configuration.
QString FailedWriteMessage();
// No board answered: "Device Not Found" and what to check.
QString DeviceNotFoundMessage();
// `text`, then which stop signal interrupted the transfer, when one did.
QString InterruptedBy(const QString& text, int signal);
// A message with the board's serial number after it, when the session learnt it.
QString NamingTheBoard(const QString& text, const TransferOutcome& outcome);
class TransferStatusWindow;

// What every device command does around its transfer: closes the gate (so that the commands
// that must wait are disabled), shows the status window over the owner, asks which unit when
// there are several, runs the register loop on the transfer thread, and reports a failure over
// the status window before closing it. One transfer at a time, for every device command.
class DeviceSession final : public QObject {
    Q_OBJECT
public:
    // Runs once the status window has closed, with what the transfer gave.
    using Done = std::function<void(const TransferOutcome& outcome)>;

    DeviceSession(HidLibrary& hid, Prompts& prompts, TransferGate& gate, QWidget& owner);
    // Waits for a transfer still running: a board is never left half-written.
    ~DeviceSession() override;
    DeviceSession(const DeviceSession&) = delete;
    DeviceSession& operator=(const DeviceSession&) = delete;

    bool Busy() const;
    // A transfer's thread runs: a stop signal now ends it between two reports, and `stopped` follows.
    bool Transferring() const { return runner_.Running(); }

    // Writes `image` to the chosen board, or reads it; `done` runs when the transfer has ended,
    // then the gate opens and `finished` comes. Nothing happens while the gate is closed. A
    // cancelled unit choice opens no board and ends the session at once, without `done`.
    void Write(std::int32_t productId, const ConfigImage& image, Done done);
    // `use` says what the unit choice asks the board for: a read, or a read to verify against.
    void Read(std::int32_t productId, Done done, UnitUse use = UnitUse::Read);

signals:
    // A session has ended, whatever became of it.
    void finished();
    // After `finished`, when a stop signal came during the transfer.
    void stopped(int signal);

private:
    void Run(std::int32_t productId, UnitUse use, const std::function<void(int unit)>& start, Done done);
    void TransferEnded(const TransferOutcome& outcome);
    void End();

    HidLibrary& hid_;
    Prompts& prompts_;
    TransferGate& gate_;
    QWidget& owner_;
    TransferRunner runner_;
    std::unique_ptr<TransferStatusWindow> status_;
    Done done_;
    UnitUse use_ = UnitUse::Read;
    std::string unitText_;
};

}  // namespace vpe::editor
