// SPDX-License-Identifier: MIT
#pragma once

#include <string_view>

namespace vpe {

// The on-screen keyboard's keys, in dialog key index order: 107 keys and mouse
// buttons, then "Not Used" (107) and "Cancel" (108).
inline constexpr int kDialogKeyCount = 109;
inline constexpr int kNotUsedIndex = 107;
inline constexpr int kCancelIndex = 108;
inline constexpr int kCancelCode = -1;

// Captions use '&' as the mnemonic marker, so code 36 is spelled "&&7" in caps and names.
struct DialogKey {
    std::string_view cap;  // text printed on the key
    int code;  // KeyCode it picks; -1 for Cancel
    std::string_view name;  // long name; empty for Cancel
};

// Row `index` (0..108) of the key table; out-of-range indices give the Cancel row.
const DialogKey& DialogKeyAt(int index);

// Key cap of dialog key `index`.
std::string_view KeyCap(int index);

// KeyCode picked by dialog key `index`: 0 for "Not Used", -1 for "Cancel".
int KeyCodeForIndex(int index);

// Long name of a KeyCode: "Not Used" for 0, empty text for any code the table lacks.
std::string_view KeyName(int code);

// Dialog key index carrying `code`, or -1 when no key does.
int DialogIndexForCode(int code);

}  // namespace vpe
