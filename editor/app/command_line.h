// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <vector>

namespace vpe::editor {

// What `VELMORPE [ARGUMENTS]` asks for.
struct EditorCommand {
    enum class Kind {
        Edit,  // the editor, with `file` open when it is not empty
        Help,  // print the usage and end
        Version,  // print the version and end
        WiringSheet,  // write the sheet of `file` to `output` without any window
        Wrong,  // a usage error, said by `error`
    };
    Kind kind = Kind::Edit;
    bool noBoard = false;  // edit without looking for a board
    std::string file;  // the name's bytes as the system passed them
    std::string output;
    std::string error;
};

// The arguments after the program's name. --help (or -h) and --version win wherever they
// stand; "--" ends the options, so that a file may be called "--help".
EditorCommand ParseCommandLine(const std::vector<std::string>& arguments);

std::string UsageText();
// "VELMORPE 1.0.0".
std::string VersionText();

}  // namespace vpe::editor
