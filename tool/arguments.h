// SPDX-License-Identifier: MIT
#pragma once

#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <variant>
#include <vector>

namespace vpe {

// Written with named fields; whatever is left out is empty or false.
struct OptionSpec {
    std::string name{};  // "--output"
    std::string shortName{};  // "-o", or empty
    bool takesValue = false;
    bool required = false;
};

// What one command accepts after its name.
struct CommandSyntax {
    std::vector<OptionSpec> options{};
    std::size_t minPositionals = 0;
    std::size_t maxPositionals = 0;
};

struct Arguments {
    std::vector<std::string> positionals;
    std::map<std::string, std::string> values;  // by long name
    std::set<std::string> flags;  // by long name
    bool help = false;

    bool Has(const std::string& flag) const { return flags.contains(flag); }
    std::optional<std::string> Value(const std::string& name) const;
};

// Parses a command's arguments: "--name VALUE", "--name=VALUE", "-o VALUE", flags,
// "--help"/"-h", and "--" to end the options. Returns the complaint on a usage error.
std::variant<Arguments, std::string> ParseArguments(std::span<const std::string> args, const CommandSyntax& syntax);

}  // namespace vpe
