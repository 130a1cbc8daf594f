// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace vpe {

// Reads a whole file of at most `limit` bytes. Returns the reason on failure.
std::optional<std::string> ReadWholeFile(const std::string& path, std::size_t limit, std::vector<std::uint8_t>& bytes);

// Replaces `path` with `bytes` so that readers see either the old file or the whole new
// one: writes "<path>.tmp-XXXXXX" beside it, syncs it and renames it over `path`.
// Returns the reason on failure, after removing the temporary file.
std::optional<std::string> WriteFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes);

}  // namespace vpe
