// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace vpe::lib {

// The file operations simulated boards need, one implementation per platform: a held
// lock, an append-only log and an all-or-nothing replace.
class SimFile final {
public:
    SimFile() = default;
    ~SimFile();
    SimFile(SimFile&& other) noexcept;
    SimFile& operator=(SimFile&& other) noexcept;
    SimFile(const SimFile&) = delete;
    SimFile& operator=(const SimFile&) = delete;

    bool Valid() const { return handle_ != kInvalid; }

    // `file` created if need be and locked against every other open of it, in this process
    // or another, until the result is destroyed; invalid when it is already held.
    static SimFile LockExclusive(const std::filesystem::path& file);
    // `file` opened for appending, created if need be.
    static SimFile OpenForAppend(const std::filesystem::path& file);
    // Appends `line` in one write, so that lines of several writers never interleave.
    void Append(std::string_view line) const;

private:
    static constexpr std::intptr_t kInvalid = -1;
    explicit SimFile(std::intptr_t handle) : handle_(handle) {}
    std::intptr_t handle_ = kInvalid;
};

// Puts `text` in place of `file` so that a reader finds the old or the new text, never
// part of one: written beside it, then swapped in.
bool ReplaceFileContents(const std::filesystem::path& file, std::string_view text);

}  // namespace vpe::lib
