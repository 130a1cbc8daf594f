// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <set>
#include <span>
#include <vector>

namespace vpe::lab {

using Bytes = std::vector<std::uint8_t>;

// How the board's reports travel: with report ids (the configuration reports are report 2 and
// a keyboard collection, report 1, shares the interface) or without (the keyboard is an
// interface of its own).
enum class Framing { Numbered, Unnumbered };

// What the board does wrong, and when. Report numbers count every report the board receives,
// from 1, over the board's whole life.
struct Faults {
    std::optional<int> unplugAfter;  // unplugged on receiving this report, which gets no answer
    std::optional<int> silentAfter;  // answers this many reports, then none
    std::chrono::milliseconds answerDelay{0};
    std::set<int> keyPressAt;  // a key goes down before the answer and up after it
    std::set<int> staleAt;  // an old answer comes before the answer
    std::set<int> shortAt;  // the answer is cut to its first three bytes
    std::set<int> failAt;  // the report is refused (where the transport can refuse one) and not answered
};

struct BoardSetup {
    Framing framing = Framing::Numbered;
    std::array<std::uint8_t, 4> serial{'1', '0', '0', '1'};
    std::array<std::uint8_t, 256> registers{};
    // Answers to register reports repeat the report with the value in byte 4; without the
    // echo only byte 4 (and the report id) is set.
    bool echo = true;
    Faults faults;
};

// Which of the board's HID interfaces an input report leaves by.
enum class Interface { Configuration, Keyboard };

struct InputReport {
    Interface interface = Interface::Configuration;
    Bytes bytes;  // as the device sends it: the report id first when reports are numbered
    friend bool operator==(const InputReport&, const InputReport&) = default;
};

// What the board does with one report it received.
struct Reply {
    std::vector<InputReport> inputs;  // in order, each after `delay`
    std::chrono::milliseconds delay{0};
    bool refuse = false;
    bool unplug = false;
};

// The board: registers 0..255 (1 to 94 and 254 are the ones the programs use), a serial
// number, the answers to write-register, read-register and serial-number reports, and its
// faults. Knows nothing of how reports travel.
class BoardModel final {
public:
    explicit BoardModel(BoardSetup setup);

    // `report` holds the six bytes 2, command, 0, register, value, 0 as they reached the
    // board: with their report id for numbered framing, the bytes themselves otherwise.
    Reply Receive(std::span<const std::uint8_t> report);

    int Received() const { return received_; }
    const std::array<std::uint8_t, 256>& Registers() const { return setup_.registers; }

    // The keyboard report for `key` (a HID usage, 0 = released) as this board frames it.
    Bytes KeyboardReport(std::uint8_t key) const;

private:
    std::optional<Bytes> Answer(std::span<const std::uint8_t> report);

    BoardSetup setup_;
    int received_ = 0;
    std::optional<Bytes> lastAnswer_;
};

}  // namespace vpe::lab
