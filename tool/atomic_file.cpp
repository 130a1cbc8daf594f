// SPDX-License-Identifier: MIT
#include "tool/atomic_file.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vpe {
namespace {

std::string Reason(const std::string& what, const std::string& path)
{
    return what + " " + path + ": " + std::strerror(errno);
}

// Closes a descriptor on every path out of a function.
class Descriptor final {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int Get() const { return fd_; }
    // Closes now so that a failing close (a late write error) can be reported.
    bool Close()
    {
        const int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0;
    }

private:
    int fd_;
};

std::string DirectoryOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The file a chain of symbolic links ends at, which need not exist yet.
std::optional<std::string> FollowLinks(std::string path, std::string& reason)
{
    for (int hops = 0; hops < 40; ++hops) {
        struct stat status {};
        if (::lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode))
            return path;
        std::string link(PATH_MAX, '\0');
        const ssize_t length = ::readlink(path.c_str(), link.data(), link.size());
        if (length < 0) {
            reason = Reason("cannot follow the link", path);
            return std::nullopt;
        }
        link.resize(static_cast<std::size_t>(length));
        path = link.starts_with('/') ? link : DirectoryOf(path) + "/" + link;
    }
    reason = path + ": too many levels of symbolic links";
    return std::nullopt;
}

}  // namespace

std::optional<std::string> ReadWholeFile(const std::string& path, std::size_t limit, std::vector<std::uint8_t>& bytes)
{
    // Non-blocking, so that a FIFO without a writer cannot hold the open for ever.
    Descriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (file.Get() < 0)
        return Reason("cannot open", path);
    struct stat status {};
    if (::fstat(file.Get(), &status) != 0)
        return Reason("cannot open", path);
    if (!S_ISREG(status.st_mode))
        return "cannot open " + path + ": not a regular file";
    const int flags = ::fcntl(file.Get(), F_GETFL);
    if (flags < 0 || ::fcntl(file.Get(), F_SETFL, flags & ~O_NONBLOCK) != 0)
        return Reason("cannot read", path);
    bytes.clear();
    std::uint8_t buffer[4096];
    for (;;) {
        const ssize_t got = ::read(file.Get(), buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return Reason("cannot read", path);
        }
        if (got == 0)
            return std::nullopt;
        bytes.insert(bytes.end(), buffer, buffer + got);
        if (bytes.size() > limit)
            return path + ": file too large (more than " + std::to_string(limit) + " bytes)";
    }
}

std::optional<std::string> WriteFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes)
{
    std::string followed;
    const std::optional<std::string> target = FollowLinks(path, followed);
    if (!target)
        return followed;
    // mkstemp makes the file private; give it the target's mode, or the one a plain create would.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    mode_t mode = 0666 & ~mask;
    struct stat status {};
    if (::stat(target->c_str(), &status) == 0) {
        if (!S_ISREG(status.st_mode))
            return path + " is not a regular file; nothing was written";
        // By the permission bits, so that it holds for every user alike.
        if ((status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || ::access(target->c_str(), W_OK) != 0)
            return path + " is read-only; nothing was written";
        mode = status.st_mode & 07777;
    } else if (errno != ENOENT) {
        return Reason("cannot examine", path);
    }

    std::string temporary = *target + ".tmp-XXXXXX";
    Descriptor file(::mkstemp(temporary.data()));
    if (file.Get() < 0)
        return Reason("cannot create a file beside", path);
    auto fail = [&](const std::string& what) {
        std::string reason = Reason(what, path);
        ::unlink(temporary.c_str());
        return reason;
    };
    if (::fchmod(file.Get(), mode) != 0)
        return fail("cannot set the mode of");
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t put = ::write(file.Get(), bytes.data() + done, bytes.size() - done);
        if (put < 0) {
            if (errno == EINTR)
                continue;
            return fail("cannot write");
        }
        done += static_cast<std::size_t>(put);
    }
    if (::fsync(file.Get()) != 0)
        return fail("cannot sync");
    if (!file.Close())
        return fail("cannot write");
    if (::rename(temporary.c_str(), target->c_str()) != 0)
        return fail("cannot replace");
    // Make the rename itself durable; a directory that cannot be synced is no error.
    Descriptor directory(::open(DirectoryOf(*target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (directory.Get() >= 0)
        ::fsync(directory.Get());
    return std::nullopt;
}

}  // namespace vpe
