// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string_view>

#include "core/expected.h"
#include "core/files/file_error.h"

namespace vpe::files {

// Makes `bytes` the whole content of `file`, the one way every program writes a file the user
// names. Readers see the old file or the whole new one: the bytes go to a new file beside the
// target, are synced, and the new file is renamed over the target. A symbolic link is followed
// and the file it ends at is replaced; an existing file keeps its permissions. Anything but a
// regular file (a FIFO, device or folder) and a read-only file are refused untouched. On any
// failure the target is as it was and no new file stays behind.
using WriteResult = Expected<void, FileError>;
WriteResult ReplaceRegularFile(const std::filesystem::path& file, std::span<const std::uint8_t> bytes);
WriteResult ReplaceRegularFile(const std::filesystem::path& file, std::string_view bytes);

// Past a file-size limit (ulimit -f) a write must fail with "File too large", which the
// writer reports and cleans up after, instead of the signal ending the program. Every program
// that writes files calls this once at start.
void FailWritesPastFileSizeLimit();

}  // namespace vpe::files
