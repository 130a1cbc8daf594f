// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "core/files/read_file.h"
#include "device/lib/error.h"

namespace vpe::lib {

// unit<n>.json of a simulated board: its serial number, its registers and the faults it
// is told to show. Keys this code does not know are kept as they are.
class BoardFile final {
public:
    static constexpr std::size_t kRegisterCount = 256;
    static constexpr std::size_t kMaxFileBytes = files::kReadLimit;
    static constexpr std::size_t kMaxNesting = 32;
    static constexpr std::int64_t kMaxLatencyUs = 10'000'000;

    // Null unless `text` is such an object with every known key of the right type and range,
    // at most kMaxFileBytes long, nested at most kMaxNesting deep and free of NUL bytes; `why`
    // then says what is wrong, as a phrase to follow the file's name ("is larger than 1 MiB").
    static std::optional<BoardFile> Parse(std::string_view text, std::string* why = nullptr);
    static std::optional<BoardFile> Load(const std::filesystem::path& file, std::string* why = nullptr);
    // A board with `serial` and `registers` (index = register number), nothing else.
    static BoardFile Make(const std::array<std::uint8_t, 4>& serial, std::span<const std::uint8_t> registers);

    const std::array<std::uint8_t, 4>& Serial() const { return serial_; }
    std::uint8_t Register(int reg) const;
    void SetRegister(int reg, std::uint8_t value);

    bool FailOpen() const { return openFailure_ != Error::None; }
    // Why every open fails: "fail_open" true is an I/O error; it may name a reason instead
    // ("no_permission", "busy", "unplugged"), so that programs can be tried against each.
    Error OpenFailure() const { return openFailure_; }
    std::optional<std::int64_t> FailAtRegister() const { return failAtRegister_; }
    bool FailSerialQuery() const { return failSerialQuery_; }
    std::int64_t LatencyUs() const { return latencyUs_; }

    // One key per line, each value on one line: cheap to write, easy to read and diff.
    std::string Text() const;
    // Replaces `file` by write-then-rename, so a reader sees the old or the new board,
    // never half of one.
    bool Store(const std::filesystem::path& file) const;

private:
    // The analyser cannot see that an empty (null) JSON document allocates nothing and cannot throw.
    BoardFile() = default;  // NOLINT(bugprone-exception-escape)

    nlohmann::ordered_json doc_;
    std::array<std::uint8_t, 4> serial_{};
    std::array<std::uint8_t, kRegisterCount> registers_{};
    Error openFailure_ = Error::None;
    std::optional<std::int64_t> failAtRegister_;
    bool failSerialQuery_ = false;
    std::int64_t latencyUs_ = 0;
};

// "unit3.json" in `dir`, and beside it "unit3.lock", held while the unit is open, and
// "unit3.log", its log.
std::filesystem::path BoardFilePath(const std::filesystem::path& dir, int unit);
std::filesystem::path LockFilePath(const std::filesystem::path& dir, int unit);
std::filesystem::path LogFilePath(const std::filesystem::path& dir, int unit);

}  // namespace vpe::lib
