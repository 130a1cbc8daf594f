// SPDX-License-Identifier: MIT
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <chrono>
#include <thread>

#include "device/lib/sim/sim_files.h"

namespace vpe::lib {
namespace {

HANDLE Handle(std::intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }  // NOLINT(performance-no-int-to-ptr)
std::intptr_t Stored(HANDLE handle)
{
    return handle == INVALID_HANDLE_VALUE ? -1 : reinterpret_cast<std::intptr_t>(handle);
}

// Others may read, write, rename or delete it while it is open: a board's files must
// never stand in the way of the next holder.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

bool WriteAll(HANDLE file, std::string_view text)
{
    while (!text.empty()) {
        DWORD written = 0;
        const auto chunk = static_cast<DWORD>(std::min<std::size_t>(text.size(), 1U << 20));
        if (!WriteFile(file, text.data(), chunk, &written, nullptr) || written == 0)
            return false;
        text.remove_prefix(written);
    }
    return true;
}

}  // namespace

void SimFile::Close(std::intptr_t handle) { CloseHandle(Handle(handle)); }

// A byte-range lock belongs to one handle: a second open of the file, in this process or
// another, cannot take it until this handle is closed (or its process ends).
SimFile SimFile::LockExclusive(const std::filesystem::path& file, bool& held)
{
    held = false;
    SimFile lock(Stored(CreateFileW(file.c_str(), GENERIC_READ | GENERIC_WRITE, kShareAll, nullptr, OPEN_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr)));
    if (!lock.Valid())
        return {};
    OVERLAPPED whole{};
    if (!LockFileEx(Handle(lock.handle_), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &whole)) {
        held = GetLastError() == ERROR_LOCK_VIOLATION;
        return {};
    }
    return lock;
}

// Append access alone makes every write land at the end, whoever else writes.
SimFile SimFile::OpenForAppend(const std::filesystem::path& file)
{
    return SimFile(Stored(CreateFileW(file.c_str(), FILE_APPEND_DATA | SYNCHRONIZE, kShareAll, nullptr, OPEN_ALWAYS,
                                      FILE_ATTRIBUTE_NORMAL, nullptr)));
}

void SimFile::Append(std::string_view line) const
{
    DWORD written = 0;
    WriteFile(Handle(handle_), line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
}

bool ReplaceFileContents(const std::filesystem::path& file, std::string_view text)
{
    std::filesystem::path temp = file;
    temp += L".tmp";
    const HANDLE out =
        CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (out == INVALID_HANDLE_VALUE)
        return false;
    const bool written = WriteAll(out, text);
    if (!CloseHandle(out) || !written) {
        DeleteFileW(temp.c_str());
        return false;
    }
    // A rename over a file someone is reading at that moment (without delete sharing) is
    // refused; such a reader is gone within moments, so try again a few times.
    constexpr int kAttempts = 50;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        if (MoveFileExW(temp.c_str(), file.c_str(), MOVEFILE_REPLACE_EXISTING))
            return true;
        const DWORD error = GetLastError();
        if (error != ERROR_ACCESS_DENIED && error != ERROR_SHARING_VIOLATION)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    DeleteFileW(temp.c_str());
    return false;
}

// Windows keeps who may write a folder in its access list; a folder of the user's own
// profile is private by default, so only the kind of file is checked here.
std::string FolderProblem(const std::filesystem::path& dir)
{
    std::error_code error;
    if (!std::filesystem::exists(dir, error))
        return "cannot be used: it does not exist";
    if (!std::filesystem::is_directory(dir, error))
        return "is not a directory";
    return "";
}

// Access rights are the system's to tell at the open; a read-only attribute is what shows here.
std::string WriteAccessProblem(const std::filesystem::path& path)
{
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0 &&
        (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
        return "it is read-only";
    return "";
}

bool OnReadOnlyFileSystem(const std::filesystem::path&) { return false; }

}  // namespace vpe::lib
