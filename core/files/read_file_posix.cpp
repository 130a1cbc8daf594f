// SPDX-License-Identifier: MIT
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "core/files/descriptor.h"
#include "core/files/read_file.h"

namespace vpe::files {
namespace {

FileError SystemError(FileProblem problem) { return {problem, std::strerror(errno)}; }

// Reads `fd` to its end. Past kReadLimit it stops: what is already that long is refused.
ReadResult ReadToEnd(int fd, std::size_t expected)
{
    std::string bytes;
    bytes.reserve(expected);
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            // A descriptor left non-blocking by whoever passed it: wait for data as a blocking one would.
            pollfd ready{fd, POLLIN, 0};
            ::poll(&ready, 1, -1);
            continue;
        }
        if (got < 0)
            return Unexpected(SystemError(FileProblem::CannotRead));
        if (got == 0)
            return bytes;
        bytes.append(buffer, static_cast<std::size_t>(got));
        if (bytes.size() > kReadLimit)
            return Unexpected(FileError{FileProblem::TooLarge, {}});
    }
}

}  // namespace

ReadResult ReadRegularFile(const std::filesystem::path& file)
{
    // Non-blocking, so that a FIFO without a writer cannot hold the open before the check below.
    const Descriptor fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (!fd.Valid())
        return Unexpected(errno == ENOENT ? FileError{FileProblem::Missing, {}} : SystemError(FileProblem::CannotOpen));
    struct stat status {};
    if (::fstat(fd.Get(), &status) != 0)
        return Unexpected(SystemError(FileProblem::CannotOpen));
    if (S_ISDIR(status.st_mode))
        return Unexpected(FileError{FileProblem::Folder, {}});
    if (!S_ISREG(status.st_mode))
        return Unexpected(FileError{FileProblem::NotRegular, {}});
    if (static_cast<std::uint64_t>(status.st_size) > kReadLimit)
        return Unexpected(FileError{FileProblem::TooLarge, {}});
    const int flags = ::fcntl(fd.Get(), F_GETFL);
    if (flags < 0 || ::fcntl(fd.Get(), F_SETFL, flags & ~O_NONBLOCK) != 0)
        return Unexpected(SystemError(FileProblem::CannotRead));
    return ReadToEnd(fd.Get(), static_cast<std::size_t>(status.st_size));
}

ReadResult ReadStandardInput() { return ReadToEnd(STDIN_FILENO, 0); }

std::filesystem::path PathOfArgument(std::string_view name) { return std::filesystem::path(std::string(name)); }

}  // namespace vpe::files
