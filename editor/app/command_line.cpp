// SPDX-License-Identifier: MIT
#include "editor/app/command_line.h"

#include <algorithm>

namespace vpe::editor {
namespace {

EditorCommand Wrong(std::string error)
{
    EditorCommand command;
    command.kind = EditorCommand::Kind::Wrong;
    command.error = std::move(error);
    return command;
}

std::filesystem::path ArgumentPath(const std::string& argument)
{
#ifdef _WIN32
    return std::filesystem::path(std::u8string(argument.begin(), argument.end()));
#else
    return std::filesystem::path(argument);
#endif
}

}  // namespace

EditorCommand ParseCommandLine(const std::vector<std::string>& arguments)
{
    const auto optionsEnd = std::find(arguments.begin(), arguments.end(), "--");
    const auto given = [&](std::initializer_list<const char*> names) {
        return std::any_of(arguments.begin(), optionsEnd, [&](const std::string& argument) {
            return std::any_of(names.begin(), names.end(), [&](const char* name) { return argument == name; });
        });
    };
    EditorCommand command;
    if (given({"--help", "-h"})) {
        command.kind = EditorCommand::Kind::Help;
        return command;
    }
    if (given({"--version"})) {
        command.kind = EditorCommand::Kind::Version;
        return command;
    }
    if (!arguments.empty() && arguments.front() == "--wiring-sheet") {
        if (arguments.size() != 3)
            return Wrong("usage: VELMORPE --wiring-sheet OUT.pdf FILE");
        command.kind = EditorCommand::Kind::WiringSheet;
        command.output = ArgumentPath(arguments[1]);
        command.file = ArgumentPath(arguments[2]);
        return command;
    }
    bool optionsOver = false;
    bool haveFile = false;
    for (const std::string& argument : arguments) {
        if (!optionsOver && argument == "--") {
            optionsOver = true;
            continue;
        }
        if (!optionsOver && argument == "--no-board") {
            command.noBoard = true;
            continue;
        }
        if (!optionsOver && argument.size() > 1 && argument.front() == '-')
            return Wrong("unknown option " + argument);
        if (haveFile)
            return Wrong("one configuration file at a time");
        command.file = ArgumentPath(argument);
        haveFile = true;
    }
    return command;
}

std::string UsageText()
{
    return "Usage: VELMORPE [--no-board] [FILE]\n"
           "       VELMORPE --wiring-sheet OUT.pdf FILE\n"
           "Edit the configuration of a VELMOR-PE board: FILE (.VPE or readable .json) is opened\n"
           "once the editor is up.\n"
           "\n"
           "  --no-board        edit without a board at hand: write, read and verify then say\n"
           "                    that no board is connected\n"
           "  --wiring-sheet    write FILE's wiring sheet as a PDF, without any window\n"
           "  --help            show this text and end\n"
           "  --version         show the version and end\n"
           "  --                the next argument is a file name, even when it starts with '-'\n";
}

std::string VersionText() { return std::string("VELMORPE ") + VELMORPE_EDITOR_VERSION + "\n"; }

}  // namespace vpe::editor
