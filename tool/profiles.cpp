// SPDX-License-Identifier: MIT
#include "tool/profiles.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "core/files/read_file.h"
#include "core/printable_text.h"

namespace vpe {
namespace {

bool HasControlCharacter(std::string_view name)
{
    return std::any_of(name.begin(), name.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 || byte == 0x7F;
    });
}

bool IsUsableName(std::string_view name) { return !name.empty() && name.front() != '.' && !HasControlCharacter(name); }

// `dir`/`relative` by concatenation: `relative` holds no separator, and appending it with
// operator/ could still let a name such as "C:x" replace the folder on Windows.
std::filesystem::path Inside(const std::filesystem::path& dir, const std::string& relative)
{
    // One string made into a path at once: its parts are then parsed as any path's.
    auto joined = dir.native();
    joined += std::filesystem::path::preferred_separator;
    joined += files::PathOfArgument(relative).native();
    return std::filesystem::path(std::move(joined));
}

bool IsRegularFile(const std::filesystem::path& path)
{
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

}  // namespace

std::optional<std::string> GameProfileName(std::string_view game)
{
    const std::size_t slash = game.find_last_of("/\\");
    std::string_view name = slash == std::string_view::npos ? game : game.substr(slash + 1);
    if (const std::size_t dot = name.rfind('.'); dot != std::string_view::npos && dot != 0)
        name = name.substr(0, dot);
    if (!IsUsableName(name))
        return std::nullopt;
    return std::string(name);
}

bool IsPlainSystemName(std::string_view system)
{
    return IsUsableName(system) && system.find_first_of("/\\") == std::string_view::npos;
}

ProfileLookup FindProfile(const std::filesystem::path& dir, std::string_view system,
                          const std::optional<std::string>& game)
{
    if (!IsPlainSystemName(system))
        return ProfileRefused{"refusing system name '" + PrintableText(system) +
                              "': it must be a plain name, without '/', '\\', a leading '.' or control characters"};
    std::vector<std::string> candidates;
    if (game) {
        const auto name = GameProfileName(*game);
        if (!name)
            return ProfileRefused{"refusing game '" + PrintableText(*game) +
                                  "': its name is empty, starts with '.' or holds control characters"};
        const std::string folder = std::string(system) + static_cast<char>(std::filesystem::path::preferred_separator);
        candidates.push_back(folder + *name + ".json");
        candidates.push_back(folder + *name + ".VPE");
    }
    candidates.push_back(std::string(system) + ".json");
    candidates.push_back(std::string(system) + ".VPE");
    candidates.push_back("default.json");
    candidates.push_back("default.VPE");
    for (const std::string& candidate : candidates)
        if (const auto path = Inside(dir, candidate); IsRegularFile(path))
            return path;
    return ProfileMissing{"no profile for " + PrintableText(system) +
                          (game ? " (game " + PrintableText(*GameProfileName(*game)) + ")" : std::string()) + " in " +
                          PrintableText(dir.string())};
}

}  // namespace vpe
