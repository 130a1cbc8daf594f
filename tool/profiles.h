// SPDX-License-Identifier: MIT
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace vpe {

// The profile name a game argument stands for: the base name of a ROM path (after the last
// '/' or '\') without its last extension. Nothing when that name is empty, starts with '.'
// or holds a control character.
std::optional<std::string> GameProfileName(std::string_view game);

// Whether `system` may name a profile: not empty, no '/' or '\', not starting with '.',
// no control characters.
bool IsPlainSystemName(std::string_view system);

// Why a profile lookup stopped: a name refused (a usage error) or none found.
struct ProfileRefused {
    std::string message;
};
struct ProfileMissing {
    std::string message;
};
using ProfileLookup = std::variant<std::filesystem::path, ProfileRefused, ProfileMissing>;

// The first regular file of DIR/S/G.json, DIR/S/G.VPE, DIR/S.json, DIR/S.VPE,
// DIR/default.json, DIR/default.VPE (without a game, from DIR/S.json on). Names are checked
// before any path is made, so that no argument reaches outside `dir`.
ProfileLookup FindProfile(const std::filesystem::path& dir, std::string_view system,
                          const std::optional<std::string>& game);

}  // namespace vpe
