// SPDX-License-Identifier: MIT
// Dispatch to the subcommands and the overall help.
#include <algorithm>
#include <array>
#include <cstring>
#include <ostream>

#include "core/printable_text.h"
#include "tool/commands.h"
#include "tool/json_output.h"

namespace vpe {

std::span<const Command* const> AllCommands()
{
    static const std::array commands{&ListCommand(),   &ReadCommand(),   &WriteCommand(), &ShowCommand(),
                                     &ExportCommand(), &ImportCommand(), &DiffCommand(),  &ApplyCommand()};
    return commands;
}

void PrintCommandList(std::ostream& out, std::span<const Command* const> commands)
{
    constexpr std::size_t kGap = 4;
    std::size_t longest = 0;
    for (const Command* command : commands)
        longest = std::max(longest, std::strlen(command->name));
    for (const Command* command : commands) {
        std::string name = command->name;
        name.resize(longest + kGap, ' ');
        out << "  " << name << command->summary << '\n';
    }
}

namespace {

void PrintUsage(std::ostream& out)
{
    out << "Usage: velmorpe-tool COMMAND [ARGUMENTS]\n"
           "\n"
           "Reads, writes, shows, compares and converts VELMOR-PE board configurations.\n"
           "\n"
           "Commands:\n";
    PrintCommandList(out, AllCommands());
    out << "\n"
           "A configuration is a .VPE file, or 'board' (the first board) or 'board:SERIAL'\n"
           "where a command reads one. Run 'velmorpe-tool COMMAND --help' for its arguments.\n"
           "Exit status: 0 success, 1 failure, 2 usage error; diff: 0 equal, 1 different,\n"
           "2 error; write --verify and apply: 3 when the board does not hold what was\n"
           "written.\n";
}

}  // namespace

int RunTool(std::span<const std::string> args, ToolContext& context)
{
    if (args.empty()) {
        PrintUsage(context.err);
        return kExitUsage;
    }
    const std::string& name = args[0];
    if (name == "--help" || name == "-h" || name == "help") {
        PrintUsage(context.out);
        return kExitOk;
    }
    if (name == "--version") {
        context.out << "velmorpe-tool " << VELMORPE_TOOL_VERSION << '\n';
        return kExitOk;
    }
    for (const Command* c : AllCommands()) {
        const Command& command = *c;
        if (name != command.name)
            continue;
        const auto parsed = ParseArguments(args.subspan(1), command.syntax);
        if (const auto* complaint = std::get_if<std::string>(&parsed)) {
            context.err << "velmorpe-tool " << command.name << ": " << *complaint << "\n"
                        << "Try 'velmorpe-tool " << command.name << " --help'.\n";
            if (command.jsonErrors && AsksForJson(args.subspan(1)))
                context.out << JsonErrorObject(*complaint) << '\n';
            return command.usageExit;
        }
        const Arguments& arguments = std::get<Arguments>(parsed);
        if (arguments.help) {
            context.out << command.help;
            return kExitOk;
        }
        const int status = command.run(arguments, context);
        // A lost output is an error like any other, whatever the command found.
        if (!context.out.flush()) {
            context.err << "velmorpe-tool " << command.name << ": cannot write standard output\n";
            return kExitOutputError;
        }
        return status;
    }
    context.err << "velmorpe-tool: unknown command '" << PrintableText(name) << "'\nTry 'velmorpe-tool --help'.\n";
    return kExitUsage;
}

}  // namespace vpe
