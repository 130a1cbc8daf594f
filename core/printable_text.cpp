// SPDX-License-Identifier: MIT
#include "core/printable_text.h"

namespace vpe {

std::string PrintableText(std::string_view text)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string printable;
    printable.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\\') {
            printable += "\\\\";
        } else if (byte < 0x20 || byte >= 0x7F) {
            printable += "\\x";
            printable += kDigits[byte >> 4];
            printable += kDigits[byte & 0x0F];
        } else {
            printable += c;
        }
    }
    return printable;
}

}  // namespace vpe
