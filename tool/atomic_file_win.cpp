// SPDX-License-Identifier: MIT
// The Windows side of atomic_file.h. Names come in the ANSI code page, as the C runtime
// hands them to main(), and go to the system as UTF-16.
#include <windows.h>

#include <algorithm>
#include <string>
#include <utility>

#include "tool/atomic_file.h"

namespace vpe {
namespace {

std::wstring Wide(const std::string& text)
{
    const int n = MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(n > 0 ? n : 0), L'\0');
    if (n > 0)
        MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), wide.data(), n);
    return wide;
}

std::string Reason(const std::string& what, const std::string& path, DWORD error = GetLastError())
{
    char* message = nullptr;
    const DWORD n = FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                       FORMAT_MESSAGE_IGNORE_INSERTS,
                                   nullptr, error, 0, reinterpret_cast<char*>(&message), 0, nullptr);
    std::string text = n > 0 && message ? std::string(message, n) : "error " + std::to_string(error);
    LocalFree(message);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ' || text.back() == '.'))
        text.pop_back();
    return what + " " + path + ": " + text;
}

// Closes a handle on every path out of a function.
class Handle final {
public:
    explicit Handle(HANDLE handle) : handle_(handle) {}
    ~Handle()
    {
        if (Valid())
            CloseHandle(handle_);
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    HANDLE Get() const { return handle_; }
    bool Valid() const { return handle_ != INVALID_HANDLE_VALUE; }
    // Closes now so that a failing close can be reported.
    bool Close() { return CloseHandle(std::exchange(handle_, INVALID_HANDLE_VALUE)) != 0; }

private:
    HANDLE handle_;
};

}  // namespace

std::optional<std::string> ReadWholeFile(const std::string& path, std::size_t limit, std::vector<std::uint8_t>& bytes)
{
    Handle file(CreateFileW(Wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                            nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.Valid())
        return Reason("cannot open", path);
    bytes.clear();
    std::uint8_t buffer[4096];
    for (;;) {
        DWORD got = 0;
        if (!ReadFile(file.Get(), buffer, sizeof buffer, &got, nullptr))
            return Reason("cannot read", path);
        if (got == 0)
            return std::nullopt;
        bytes.insert(bytes.end(), buffer, buffer + got);
        if (bytes.size() > limit)
            return path + ": file too large (more than " + std::to_string(limit) + " bytes)";
    }
}

std::optional<std::string> WriteFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes)
{
    const std::wstring target = Wide(path);
    // A name no other writer picks: this process and a counter.
    static LONG counter = 0;
    const std::wstring temporary = target + L".tmp-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                                   std::to_wstring(InterlockedIncrement(&counter));
    Handle file(CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.Valid())
        return Reason("cannot create a file beside", path);
    auto fail = [&](const std::string& what, DWORD error = GetLastError()) {
        std::string reason = Reason(what, path, error);
        file.Close();
        DeleteFileW(temporary.c_str());
        return reason;
    };
    std::size_t done = 0;
    while (done < bytes.size()) {
        DWORD put = 0;
        const auto chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1U << 20));
        if (!WriteFile(file.Get(), bytes.data() + done, chunk, &put, nullptr) || put == 0)
            return fail("cannot write");
        done += put;
    }
    if (!FlushFileBuffers(file.Get()))
        return fail("cannot sync");
    if (!file.Close()) {
        const DWORD error = GetLastError();
        DeleteFileW(temporary.c_str());
        return Reason("cannot write", path, error);
    }
    // Replacing keeps the old file's attributes and security; a new name is a plain move.
    // Both leave readers with the old file or the whole new one.
    if (!ReplaceFileW(target.c_str(), temporary.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr) &&
        !MoveFileExW(temporary.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        const DWORD error = GetLastError();
        DeleteFileW(temporary.c_str());
        return Reason("cannot replace", path, error);
    }
    return std::nullopt;
}

}  // namespace vpe
