// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>

namespace vpe {

// `text` safe to print on a terminal, for everything a program echoes from outside (file
// names, arguments, names from a file, serial numbers a board supplies): control characters
// (C0, DEL and C1), bytes that are not valid UTF-8 and the backslash itself are written as
// "\x1B" and "\\", so that such bytes cannot drive the terminal and the text still reads
// unambiguously. Valid UTF-8 text is kept as it is.
std::string PrintableText(std::string_view text);

}  // namespace vpe
