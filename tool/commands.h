// SPDX-License-Identifier: MIT
#pragma once

#include <functional>
#include <iosfwd>
#include <span>
#include <string>

#include "core/files/read_file.h"
#include "device/hid_library.h"
#include "tool/arguments.h"

namespace vpe {

// Exit statuses of velmorpe-tool. `diff` has its own: 0 equal, 1 different, 2 error.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1;
inline constexpr int kExitUsage = 2;
inline constexpr int kExitVerifyMismatch = 3;
// Standard output could not be written (a full disk, a closed pipe): 2, as for usage
// errors, so that diff's 1 keeps meaning "different" only.
inline constexpr int kExitOutputError = 2;
// A command a signal stopped: 128 + the signal's number, as a shell reports it.
inline constexpr int kExitSignal = 128;
inline constexpr int kDiffEqual = 0;
inline constexpr int kDiffDifferent = 1;
inline constexpr int kDiffError = 2;

// Everything a command reaches the outside through, so that tests can run it in-process.
struct ToolContext {
    HidLibrary& lib;
    std::ostream& out;
    std::ostream& err;
    // Standard input, read whole when a command is given "-" as its input.
    std::function<files::ReadResult()> readStandardInput;
};

// One subcommand: its syntax, its help text and what it does with parsed arguments.
// Commands are written with named fields, so that a new one reads without counting positions.
struct Command {
    const char* name = "";
    const char* summary = "";  // one line for the overall help
    const char* help = "";  // the text of "COMMAND --help"
    CommandSyntax syntax{};
    int (*run)(const Arguments&, ToolContext&) = nullptr;
    int usageExit = kExitUsage;
    // Whether "--json" among its arguments turns a usage error into {"error": ...} on standard output.
    bool jsonErrors = false;
};

// Options more than one command takes, spelt once.
inline const OptionSpec kSerialOption{.name = "--serial", .takesValue = true};
inline const OptionSpec kProgressOption{.name = "--progress"};
inline const OptionSpec kOutputOption{.name = "--output", .shortName = "-o", .takesValue = true};
inline const OptionSpec kRequiredOutputOption{
    .name = "--output", .shortName = "-o", .takesValue = true, .required = true};

const Command& ListCommand();
const Command& ReadCommand();
const Command& WriteCommand();
const Command& ShowCommand();
const Command& ExportCommand();
const Command& ImportCommand();
const Command& DiffCommand();
const Command& ApplyCommand();

// Every command, in the order the overall help lists them.
std::span<const Command* const> AllCommands();

// The overall help's list of commands: each name, then its summary in one column that
// clears the longest name.
void PrintCommandList(std::ostream& out, std::span<const Command* const> commands);

// Runs velmorpe-tool with `args` (without the program name); returns the exit status.
int RunTool(std::span<const std::string> args, ToolContext& context);

}  // namespace vpe
