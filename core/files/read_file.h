// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

#include "core/expected.h"
#include "core/files/file_error.h"

namespace vpe::files {

// Every program reads at most this much of any file or of standard input: far more than a
// configuration, a readable text or a simulated board takes, so that a mistaken device or an
// endless stream is never read for ever.
inline constexpr std::size_t kReadLimit = std::size_t{1} << 20;

using ReadResult = Expected<std::string, FileError>;

// The whole of a regular file of at most kReadLimit bytes. A folder, FIFO or device is
// refused before anything could wait on it; a file that grows past the limit while it is
// read is refused too.
ReadResult ReadRegularFile(const std::filesystem::path& file);

// Standard input to its end, at most kReadLimit bytes. A failed read (a folder or a closed
// descriptor as standard input) is an error with the system's reason, never an empty text.
ReadResult ReadStandardInput();

// A file name as the system handed it to main(): its bytes on POSIX systems, text in the
// ANSI code page on Windows.
std::filesystem::path PathOfArgument(std::string_view name);

}  // namespace vpe::files
