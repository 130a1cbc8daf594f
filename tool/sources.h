// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "core/config_file.h"
#include "core/config_image.h"
#include "device/transfer.h"
#include "tool/commands.h"

namespace vpe {

// A command's complaint, printed on standard error.
struct Failure {
    std::string message;
    int signal = 0;  // the signal that stopped a transfer, if that was the failure

    // The exit status: `usual`, or 128 + the signal that stopped the command.
    int Status(int usual) const { return signal != 0 ? kExitSignal + signal : usual; }
};

template <typename T>
using Outcome = Expected<T, Failure>;

// "board" or "board:SERIAL" on a command line; anything else names a file.
struct BoardSource {
    std::optional<std::string> serial;
};
std::optional<BoardSource> ParseBoardSource(std::string_view argument);

// Unit 1 without a serial number, else the unit whose serial-number text matches.
Outcome<int> ChooseUnit(HidLibrary& lib, const std::optional<std::string>& serial);

// Reads the whole configuration of the chosen board.
Outcome<ConfigImage> ReadBoard(HidLibrary& lib, const std::optional<std::string>& serial, const ProgressSink& progress);

// A configuration file as the editor opens it, with its length for callers that care.
struct LoadedFile {
    std::variant<ConfigImage, EarlierFormat> content;
    std::size_t size = 0;
};
Outcome<LoadedFile> LoadConfigFile(const std::string& path);

// A file of the current format and exactly 94 bytes, as `write` and `apply` send it.
Outcome<ConfigImage> LoadExactConfigFile(const std::string& path);

// A file of the current format, or a board. Earlier-format files are refused, since
// they lack the rotary entries and most options; a file of another length than 94
// bytes draws a warning on `context.err`.
Outcome<ConfigImage> LoadImageSource(const std::string& argument, ToolContext& context, bool progress);

// The whole of a file the user names, or why it cannot be read, naming it.
Outcome<std::string> ReadInputFile(const std::string& path);

// Standard input, whole, or why it cannot be read.
Outcome<std::string> ReadStandardInput(ToolContext& context);

// Writes what a command makes to `-o TARGET`: standard output for "-" (or a target that is
// standard output itself), else the file, replaced as files::ReplaceRegularFile does.
std::optional<std::string> WriteOutput(const std::string& target, std::span<const std::uint8_t> bytes,
                                       ToolContext& context);

// Why no simulated board can be used at all (VELMORPE_SIMULATOR names a missing folder, a
// regular file, a folder others can write), or nothing when boards are not simulated or can be.
std::optional<std::string> SimulatorFolderProblem();

// Why unit `unit` (or the board with `serial`) could not be opened when a board is there:
// held by another program, refused to this user, its files broken. Nothing when there is
// none, as far as can be told.
std::optional<std::string> WhyNotOpened(int unit, const std::optional<std::string>& serial,
                                        std::optional<std::int32_t> reason);

// Why unit `unit` (or the board with `serial`) could not be opened, given the library's
// `reason` when it tells one: "no board found" only when there is none; a board this user
// may not open says how to allow it; a simulated board says what is wrong with its folder or
// its files, and only when nothing is, that another program holds it.
std::string OpenFailure(int unit, const std::optional<std::string>& serial, std::optional<std::int32_t> reason);

// Prints transfer progress on standard error when asked to, on one rewritten line.
class ProgressPrinter final {
public:
    ProgressPrinter(std::ostream& err, bool enabled) : err_(err), enabled_(enabled) {}
    ~ProgressPrinter();
    ProgressPrinter(const ProgressPrinter&) = delete;
    ProgressPrinter& operator=(const ProgressPrinter&) = delete;
    ProgressSink Sink();

private:
    std::ostream& err_;
    bool enabled_;
    bool printed_ = false;
};

// Nothing to do between reports: a console program has no window events.
inline void NoYield() {}

// "velmorpe-tool COMMAND: message" on standard error.
void Complain(ToolContext& context, const char* command, const std::string& message);

}  // namespace vpe
