// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace vpe::lib {

// The file operations simulated boards need, one implementation per platform: a held
// lock, an append-only log and an all-or-nothing replace.
class SimFile final {
public:
    SimFile() = default;
    ~SimFile()
    {
        if (Valid())
            Close(handle_);
    }
    SimFile(SimFile&& other) noexcept : handle_(std::exchange(other.handle_, kInvalid)) {}
    SimFile& operator=(SimFile&& other) noexcept
    {
        SimFile old(std::move(*this));
        handle_ = std::exchange(other.handle_, kInvalid);
        return *this;
    }
    SimFile(const SimFile&) = delete;
    SimFile& operator=(const SimFile&) = delete;

    bool Valid() const { return handle_ != kInvalid; }

    // `file` created if need be and locked against every other open of it, in this process
    // or another, until the result is destroyed; invalid, with `held` true, when it is
    // already held. A link or anything but a regular file in its place is refused, never
    // followed.
    static SimFile LockExclusive(const std::filesystem::path& file, bool& held);
    // `file` opened for appending, created if need be; links refused as above.
    static SimFile OpenForAppend(const std::filesystem::path& file);
    // Appends `line` in one write, so that lines of several writers never interleave.
    void Append(std::string_view line) const;

private:
    static constexpr std::intptr_t kInvalid = -1;
    explicit SimFile(std::intptr_t handle) : handle_(handle) {}
    static void Close(std::intptr_t handle);  // the platform's own close
    std::intptr_t handle_ = kInvalid;
};

// Puts `text` in place of `file` so that a reader finds the old or the new text, never
// part of one: written beside it, then swapped in. A leftover temporary file, or a link
// planted in its place, is removed rather than written through.
bool ReplaceFileContents(const std::filesystem::path& file, std::string_view text);

// Why boards may not live in `dir`, or "" when they may: it must be a directory, and on
// POSIX systems one owned by the user running us and not writable by others, who could
// otherwise plant or swap files in it.
std::string FolderProblem(const std::filesystem::path& dir);

// Why this user may not write `path` (a file, or a folder to create files in), as the system
// words it ("Read-only file system"), or "" when it may or the system cannot tell.
std::string WriteAccessProblem(const std::filesystem::path& path);
// Whether `dir` is on a file system mounted read-only.
bool OnReadOnlyFileSystem(const std::filesystem::path& dir);

}  // namespace vpe::lib
