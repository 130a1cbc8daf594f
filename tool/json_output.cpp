// SPDX-License-Identifier: MIT
#include "tool/json_output.h"

#include <nlohmann/json.hpp>

namespace vpe {
namespace {

// Invalid UTF-8 (a file name's bytes) is written as U+FFFD rather than thrown about.
std::string Dump(const nlohmann::ordered_json& value)
{
    return value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace

std::string JsonErrorObject(const std::string& message) { return Dump(nlohmann::ordered_json{{"error", message}}); }

bool AsksForJson(std::span<const std::string> args)
{
    for (const std::string& arg : args) {
        if (arg == "--")
            return false;
        if (arg == "--json")
            return true;
    }
    return false;
}

std::string ListingJson(std::span<const ListedBoard> boards)
{
    nlohmann::ordered_json array = nlohmann::ordered_json::array();
    for (const ListedBoard& board : boards) {
        nlohmann::ordered_json entry{{"unit", board.unit}};
        entry["serial"] = board.serial ? nlohmann::ordered_json(*board.serial) : nlohmann::ordered_json(nullptr);
        if (board.reason)
            entry["reason"] = *board.reason;
        array.push_back(std::move(entry));
    }
    return Dump(array);
}

}  // namespace vpe
