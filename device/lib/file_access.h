// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

#include "device/lib/unique_fd.h"

// The few file operations the simulated boards need, kept apart from the boards' logic
// because they are where the platforms differ (file_access_posix.cpp here).
namespace vpe::lib {

// The text of `file`, or null with `why` filled in: no such file, not a regular file
// (a FIFO would block the reader), or larger than `maxBytes`.
std::optional<std::string> ReadRegularFile(const std::filesystem::path& file, std::size_t maxBytes,
                                           std::string& why);

// Opens `file` for appending or for locking, creating it as 0644 when it is missing. A
// symbolic link or anything but a regular file in its place is refused, never followed:
// a link planted there must not make us write to the file it points to.
UniqueFd OpenOwnFile(const std::filesystem::path& file, bool append);

// Creates `file` afresh for writing. A leftover of that name (a temporary file from an
// interrupted write, or a planted link) is removed first, never written through.
UniqueFd CreateFreshFile(const std::filesystem::path& file);

// Puts `temp` in place of `file`, so a reader finds the old or the new content under the
// name, never half of one. On failure `temp` is removed.
bool ReplaceFile(const std::filesystem::path& temp, const std::filesystem::path& file);

// Writes all of `text` to `fd`.
bool WriteAll(int fd, const std::string& text);

// Why boards may not live in `dir`, or "" when they may: it must be a directory owned by
// the user running us and not writable by others, who could otherwise plant or swap files.
std::string FolderProblem(const std::filesystem::path& dir);

}  // namespace vpe::lib
