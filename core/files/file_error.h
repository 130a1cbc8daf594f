// SPDX-License-Identifier: MIT
#pragma once

#include <string>

namespace vpe::files {

// What went wrong with a file a program reads or writes for the user.
enum class FileProblem {
    Missing,  // no such file
    Folder,  // a folder where a file was expected
    NotRegular,  // a FIFO, device or socket
    TooLarge,  // more than kReadLimit bytes
    ReadOnly,  // an existing file whose permissions forbid writing
    CannotFollow,  // a chain of links that does not end
    CannotOpen,
    CannotRead,
    CannotCreate,  // the new file beside the target
    CannotWrite,
    CannotReplace,
};

// A failure as a value: the problem and, where the system gave one, its reason.
struct FileError {
    FileProblem problem = FileProblem::CannotOpen;
    std::string system;  // "Permission denied"; empty when the problem says it all

    // What is wrong, worded to follow the file's name: "is larger than 1 MiB",
    // "cannot be opened: Permission denied".
    std::string Phrase() const;
};

}  // namespace vpe::files
