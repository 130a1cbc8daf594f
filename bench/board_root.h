// SPDX-License-Identifier: MIT
#pragma once

#include <unistd.h>

#include <filesystem>
#include <system_error>

// Where simulated boards live for a benchmark: tmpfs where there is one. A board rewrites its
// file after each written register, and on a disk file system every replace is flushed, which
// would time the disk instead of the program.
inline std::filesystem::path BoardRoot()
{
    std::error_code error;
    if (std::filesystem::is_directory("/dev/shm", error) && access("/dev/shm", W_OK) == 0)
        return "/dev/shm";
    return std::filesystem::temp_directory_path();
}
