// SPDX-License-Identifier: MIT
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace vpe {

// `text` safe to print on a terminal, for everything a program echoes from outside (file
// names, arguments, names from a file, serial numbers a board supplies): control characters
// (C0, DEL and C1) and bytes that are not valid UTF-8 are written as "\x1B", so that they
// cannot drive the terminal. A backslash is written "\\" where it would otherwise read as the
// start of such an escape (before "x", another backslash or an escaped byte), so the text
// still reads one way only while a Windows path keeps its separators. Valid UTF-8 text is
// kept as it is.
std::string PrintableText(std::string_view text);

// A file name, as PrintableText prints it.
std::string PrintablePath(const std::filesystem::path& path);

}  // namespace vpe
