// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>

namespace vpe {

// `text` safe to print on a terminal: control characters, bytes from 127 up and the
// backslash itself are written as "\x1B" and "\\", so that bytes a board or a file
// supplies (serial numbers) cannot drive the terminal and still read unambiguously.
std::string PrintableText(std::string_view text);

}  // namespace vpe
