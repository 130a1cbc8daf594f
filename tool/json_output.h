// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <span>
#include <string>

namespace vpe {

// {"error": "..."} on one line: what a command asked for --json prints on any failure.
std::string JsonErrorObject(const std::string& message);

// Whether a command's arguments ask for --json (before any "--").
bool AsksForJson(std::span<const std::string> args);

// One board as `list` finds it.
struct ListedBoard {
    int unit = 0;
    std::optional<std::string> serial;  // the text the editor shows; nothing when unknown
    std::optional<std::string> reason;  // why it could not be opened or asked, when so
};

// The listing as a JSON array of {"unit": int, "serial": "10012"}, "reason" when there is one.
std::string ListingJson(std::span<const ListedBoard> boards);

}  // namespace vpe
