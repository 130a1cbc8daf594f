// SPDX-License-Identifier: MIT
// The Windows side of read_file.h.
#include <windows.h>

#include "core/files/read_file.h"
#include "core/files/windows_error.h"

namespace vpe::files {
namespace {

// Reads `handle` to its end; a broken pipe is the end of a pipe whose writer has gone.
ReadResult ReadToEnd(HANDLE handle)
{
    std::string bytes;
    char buffer[65536];
    for (;;) {
        DWORD got = 0;
        if (!ReadFile(handle, buffer, sizeof buffer, &got, nullptr)) {
            const DWORD code = GetLastError();
            if (code == ERROR_BROKEN_PIPE || code == ERROR_HANDLE_EOF)
                return bytes;
            return Unexpected(SystemError(FileProblem::CannotRead, code));
        }
        if (got == 0)
            return bytes;
        bytes.append(buffer, got);
        if (bytes.size() > kReadLimit)
            return Unexpected(FileError{FileProblem::TooLarge, {}});
    }
}

}  // namespace

ReadResult ReadRegularFile(const std::filesystem::path& file)
{
    const DWORD attributes = GetFileAttributesW(file.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return Unexpected(FileError{FileProblem::Folder, {}});
    const Handle in(CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!in.Valid()) {
        const DWORD code = GetLastError();
        if (code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND)
            return Unexpected(FileError{FileProblem::Missing, {}});
        return Unexpected(SystemError(FileProblem::CannotOpen, code));
    }
    // Devices (NUL, CON, COM1) and pipes are no files to read.
    LARGE_INTEGER size{};
    if (GetFileType(in.Get()) != FILE_TYPE_DISK || !GetFileSizeEx(in.Get(), &size))
        return Unexpected(FileError{FileProblem::NotRegular, {}});
    if (static_cast<std::uint64_t>(size.QuadPart) > kReadLimit)
        return Unexpected(FileError{FileProblem::TooLarge, {}});
    return ReadToEnd(in.Get());
}

ReadResult ReadStandardInput()
{
    const HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
    if (in == INVALID_HANDLE_VALUE || in == nullptr)
        return Unexpected(SystemError(FileProblem::CannotRead, ERROR_INVALID_HANDLE));
    return ReadToEnd(in);
}

std::filesystem::path PathOfArgument(std::string_view name)
{
    const int n = MultiByteToWideChar(CP_ACP, 0, name.data(), static_cast<int>(name.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(n > 0 ? n : 0), L'\0');
    if (n > 0)
        MultiByteToWideChar(CP_ACP, 0, name.data(), static_cast<int>(name.size()), wide.data(), n);
    return std::filesystem::path(wide);
}

}  // namespace vpe::files
