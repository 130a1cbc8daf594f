// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/config_image.h"

namespace vpe {

// What a printed wiring sheet says about one configuration, ready to be laid out on paper.
struct WiringSheet {
    struct Row {
        std::string entry;  // "Input7", "Rotary 3B"
        std::string label;  // what the input is wired to; may be empty
        std::string key;  // "Up Arrow", "Not Used"
        std::string modifiers;  // "Control+Alt", or empty
        std::string repeat;  // "yes" / "no"
    };
    std::string title;  // "VELMOR-PE wiring sheet"
    std::string file;  // the file name, "cab.json (changed since saved)", or "(unsaved)"
    std::string date;
    std::vector<Row> rows;  // entries in use or labelled, in entry order
    std::string unused;  // "Input3, Input5-Input9, Rotary 1A-Rotary 5B"; empty when none
    std::vector<std::pair<std::string, std::string>> options;  // caption, "on"/"off"
};

// An entry is in use when it sends a key (a rotary entry only while "Rotary-5 on AUX" is on)
// or carries a label; the others are listed compactly, consecutive ones as ranges.
// `changedSinceSaved` marks a sheet whose configuration differs from what its file holds.
WiringSheet MakeWiringSheet(const ConfigImage& image, const EntryLabels& labels, std::string_view file,
                            std::string_view date, bool changedSinceSaved = false);

}  // namespace vpe
