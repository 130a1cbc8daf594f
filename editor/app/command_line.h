// SPDX-License-Identifier: MIT
#pragma once

#include <filesystem>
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
    std::filesystem::path file;  // as the system passed it: bytes on Linux, UTF-16 on Windows
    std::filesystem::path output;
    std::string error;
};

// The arguments after the program's name: their bytes where the system names files by bytes,
// UTF-8 where it names them in UTF-16 (Windows). --help (or -h) and --version win wherever they
// stand; "--" ends the options, so that a file may be called "--help".
EditorCommand ParseCommandLine(const std::vector<std::string>& arguments);

std::string UsageText();
// "VELMORPE 1.0.0".
std::string VersionText();

}  // namespace vpe::editor
