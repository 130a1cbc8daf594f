// SPDX-License-Identifier: MIT
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <utility>

#include "device/lib/sim_files.h"

namespace vpe::lib {
namespace {

int Fd(std::intptr_t handle) { return static_cast<int>(handle); }

bool WriteAll(int fd, std::string_view text)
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

}  // namespace

SimFile::~SimFile()
{
    if (Valid())
        ::close(Fd(handle_));
}

SimFile::SimFile(SimFile&& other) noexcept : handle_(std::exchange(other.handle_, kInvalid)) {}

SimFile& SimFile::operator=(SimFile&& other) noexcept
{
    SimFile old(std::move(*this));
    handle_ = std::exchange(other.handle_, kInvalid);
    return *this;
}

SimFile SimFile::LockExclusive(const std::filesystem::path& file)
{
    SimFile lock(::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644));
    if (!lock.Valid() || ::flock(Fd(lock.handle_), LOCK_EX | LOCK_NB) != 0)
        return {};
    return lock;
}

SimFile SimFile::OpenForAppend(const std::filesystem::path& file)
{
    return SimFile(::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644));
}

// O_APPEND keeps each write() whole even with several writers.
void SimFile::Append(std::string_view line) const
{
    [[maybe_unused]] const ssize_t n = ::write(Fd(handle_), line.data(), line.size());
}

bool ReplaceFileContents(const std::filesystem::path& file, std::string_view text)
{
    const std::string temp = file.string() + ".tmp";
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    const bool written = WriteAll(fd, text);
    if (::close(fd) != 0 || !written) {
        ::unlink(temp.c_str());
        return false;
    }
    // ext4 flushes a file renamed over another to disk at once, which makes a plain rename
    // cost milliseconds per register on a busy machine; an exchange does not, and readers
    // still find either the old or the new board under the name.
    if (::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, file.c_str(), RENAME_EXCHANGE) == 0) {
        ::unlink(temp.c_str());  // the old board
        return true;
    }
    if (std::rename(temp.c_str(), file.c_str()) == 0)  // no board there yet, or no exchange here
        return true;
    ::unlink(temp.c_str());
    return false;
}

}  // namespace vpe::lib
