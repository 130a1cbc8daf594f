// SPDX-License-Identifier: MIT
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdint>
#include <cstring>

#include "device/lib/file_access.h"

namespace vpe::lib {
namespace {

bool IsRegularFile(int fd)
{
    struct stat info {};
    return ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
}

std::string SizeText(std::size_t bytes)
{
    constexpr std::size_t kMiB = std::size_t{1024} * 1024;
    return bytes % kMiB == 0 ? std::to_string(bytes / kMiB) + " MiB" : std::to_string(bytes) + " bytes";
}

}  // namespace

std::optional<std::string> ReadRegularFile(const std::filesystem::path& file, std::size_t maxBytes,
                                           std::string& why)
{
    // Non-blocking, so a FIFO without a writer cannot hold us before the check below.
    const UniqueFd fd(::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (!fd.Valid()) {
        why = errno == ENOENT ? "does not exist" : std::string("cannot be read: ") + std::strerror(errno);
        return std::nullopt;
    }
    struct stat info {};
    if (::fstat(fd.Get(), &info) != 0 || !S_ISREG(info.st_mode)) {
        why = "is not a regular file";
        return std::nullopt;
    }
    if (static_cast<std::uint64_t>(info.st_size) > maxBytes) {
        why = "is larger than " + SizeText(maxBytes);
        return std::nullopt;
    }
    std::string text;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd.Get(), buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            why = std::string("cannot be read: ") + std::strerror(errno);
            return std::nullopt;
        }
        if (n == 0)
            return text;
        text.append(buffer, static_cast<std::size_t>(n));
        if (text.size() > maxBytes) {  // grew while we read it
            why = "is larger than " + SizeText(maxBytes);
            return std::nullopt;
        }
    }
}

UniqueFd OpenOwnFile(const std::filesystem::path& file, bool append)
{
    // O_NONBLOCK: a FIFO in its place fails or is refused below instead of blocking.
    const int flags = (append ? O_WRONLY | O_APPEND : O_RDWR) | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
    UniqueFd fd(::open(file.c_str(), flags, 0644));
    if (!fd.Valid() || !IsRegularFile(fd.Get()))
        return {};
    return fd;
}

UniqueFd CreateFreshFile(const std::filesystem::path& file)
{
    constexpr int kFlags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
    UniqueFd fd(::open(file.c_str(), kFlags, 0644));
    if (!fd.Valid() && errno == EEXIST && ::unlink(file.c_str()) == 0)  // unlink removes a link, not its target
        fd = UniqueFd(::open(file.c_str(), kFlags, 0644));
    return fd;
}

bool ReplaceFile(const std::filesystem::path& temp, const std::filesystem::path& file)
{
    // ext4 flushes a file renamed over another to disk at once, which makes a plain rename
    // cost milliseconds per register on a busy machine; an exchange does not, and readers
    // still find either the old or the new content under the name.
    if (::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, file.c_str(), RENAME_EXCHANGE) == 0) {
        ::unlink(temp.c_str());  // the old content
        return true;
    }
    if (std::rename(temp.c_str(), file.c_str()) == 0)  // nothing there yet, or no exchange here
        return true;
    ::unlink(temp.c_str());
    return false;
}

bool WriteAll(int fd, const std::string& text)
{
    const char* p = text.data();
    std::size_t left = text.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

std::string FolderProblem(const std::filesystem::path& dir)
{
    struct stat info {};
    if (::stat(dir.c_str(), &info) != 0)
        return std::string("cannot be used: ") + std::strerror(errno);
    if (!S_ISDIR(info.st_mode))
        return "is not a directory";
    if (info.st_uid != ::geteuid())
        return "belongs to another user";
    if ((info.st_mode & S_IWOTH) != 0)
        return "is writable by other users";
    return "";
}

}  // namespace vpe::lib
