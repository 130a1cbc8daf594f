// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace vpe {

// Reads a whole regular file of at most `limit` bytes. A FIFO, device or directory is
// refused before anything could wait on it. Returns the reason on failure.
std::optional<std::string> ReadWholeFile(const std::string& path, std::size_t limit, std::vector<std::uint8_t>& bytes);

// Replaces `path` with `bytes` as the editor's save does, so that readers see either the
// old file or the whole new one: a symbolic link is followed and its target replaced; an
// existing target keeps its permissions; a target that is not a regular file, or is
// read-only, is refused untouched. Writes "<target>.tmp-XXXXXX" beside the target, syncs
// it and renames it over the target. Returns the reason on failure, after removing the
// temporary file. A file-size limit must make write() fail (SIGXFSZ ignored), not kill.
std::optional<std::string> WriteFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes);

}  // namespace vpe
