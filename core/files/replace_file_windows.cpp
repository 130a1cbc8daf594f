// SPDX-License-Identifier: MIT
// The Windows side of replace_file.h.
#include <windows.h>

#include <algorithm>
#include <optional>
#include <string>

#include "core/files/replace_file.h"
#include "core/files/windows_error.h"

namespace vpe::files {
namespace {

// The file `file` ends at when it exists (links followed), with what it is; `file` itself
// when it does not exist yet.
std::optional<FileError> ExistingTarget(const std::wstring& file, std::wstring& target)
{
    target = file;
    const DWORD attributes = GetFileAttributesW(file.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD code = GetLastError();
        if (code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND)
            return std::nullopt;
        return SystemError(FileProblem::CannotOpen, code);
    }
    if (attributes & FILE_ATTRIBUTE_DIRECTORY)
        return FileError{FileProblem::Folder, {}};
    // No access asked for: enough to learn what it is, also for a file others hold open.
    const Handle handle(CreateFileW(file.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!handle.Valid())
        return SystemError(FileProblem::CannotOpen);
    if (GetFileType(handle.Get()) != FILE_TYPE_DISK)
        return FileError{FileProblem::NotRegular, {}};
    BY_HANDLE_FILE_INFORMATION information{};
    if (GetFileInformationByHandle(handle.Get(), &information) &&
        (information.dwFileAttributes & FILE_ATTRIBUTE_READONLY))
        return FileError{FileProblem::ReadOnly, {}};
    std::wstring finalName(MAX_PATH, L'\0');
    DWORD length = GetFinalPathNameByHandleW(handle.Get(), finalName.data(), static_cast<DWORD>(finalName.size()), 0);
    if (length >= finalName.size()) {
        finalName.resize(length + 1);
        length = GetFinalPathNameByHandleW(handle.Get(), finalName.data(), static_cast<DWORD>(finalName.size()), 0);
    }
    if (length > 0 && length < finalName.size()) {
        finalName.resize(length);
        target = finalName;
    }
    return std::nullopt;
}

// `target` with `suffix` after it, its last name cut short (never inside a surrogate pair)
// where the whole would pass the 255 characters a name may have: a name of that length is as
// writable as any other.
std::wstring TemporaryName(const std::wstring& target, const std::wstring& suffix)
{
    constexpr std::size_t kLongestName = 255;
    const std::size_t slash = target.find_last_of(L"\\/");
    const std::size_t start = slash == std::wstring::npos ? 0 : slash + 1;
    std::size_t end = target.size();
    if (end - start + suffix.size() > kLongestName) {
        end = start + kLongestName - suffix.size();
        if (end > start && target[end] >= 0xDC00 && target[end] <= 0xDFFF)
            --end;
    }
    return target.substr(0, end) + suffix;
}

}  // namespace

WriteResult ReplaceRegularFile(const std::filesystem::path& file, std::span<const std::uint8_t> bytes)
{
    std::wstring target;
    if (auto refused = ExistingTarget(file.wstring(), target))
        return Unexpected(*refused);
    // A name no other writer picks: this process and a counter.
    static LONG counter = 0;
    const std::wstring temporary = TemporaryName(target, L".tmp-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                                                             std::to_wstring(InterlockedIncrement(&counter)));
    Handle out(CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!out.Valid())
        return Unexpected(SystemError(FileProblem::CannotCreate));
    auto fail = [&](FileProblem problem, DWORD code) {
        out.Close();
        DeleteFileW(temporary.c_str());
        return SystemError(problem, code);
    };
    std::size_t done = 0;
    while (done < bytes.size()) {
        DWORD put = 0;
        const auto chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1U << 20));
        if (!WriteFile(out.Get(), bytes.data() + done, chunk, &put, nullptr) || put == 0)
            return Unexpected(fail(FileProblem::CannotWrite, GetLastError()));
        done += put;
    }
    if (!FlushFileBuffers(out.Get()))
        return Unexpected(fail(FileProblem::CannotWrite, GetLastError()));
    if (!out.Close()) {
        const DWORD code = GetLastError();
        DeleteFileW(temporary.c_str());
        return Unexpected(SystemError(FileProblem::CannotWrite, code));
    }
    // Replacing keeps the old file's attributes and security; a new name is a plain move.
    // Both leave readers with the old file or the whole new one.
    if (!ReplaceFileW(target.c_str(), temporary.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr) &&
        !MoveFileExW(temporary.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        const DWORD code = GetLastError();
        DeleteFileW(temporary.c_str());
        return Unexpected(SystemError(FileProblem::CannotReplace, code));
    }
    return {};
}

WriteResult ReplaceRegularFile(const std::filesystem::path& file, std::string_view bytes)
{
    return ReplaceRegularFile(file, std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

// Windows has no file-size signal.
void FailWritesPastFileSizeLimit() {}

}  // namespace vpe::files
