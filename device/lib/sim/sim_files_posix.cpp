// SPDX-License-Identifier: MIT
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "core/files/write_all.h"
#include "device/lib/sim/sim_files.h"
#include "device/lib/sim/unique_fd.h"

namespace vpe::lib {
namespace {

int Fd(std::intptr_t handle) { return static_cast<int>(handle); }

bool IsRegularFile(int fd)
{
    struct stat info {};
    return ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
}

// O_NOFOLLOW: a link planted in its place must not make us write to the file it points to.
// O_NONBLOCK: a FIFO in its place fails or is refused below instead of blocking.
int OpenOwnFile(const std::filesystem::path& file, int access)
{
    const int fd = ::open(file.c_str(), access | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
    if (fd >= 0 && !IsRegularFile(fd)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// A leftover of that name (from an interrupted write, or a planted link) is removed first.
UniqueFd CreateFreshFile(const std::filesystem::path& file)
{
    constexpr int kFlags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
    UniqueFd fd(::open(file.c_str(), kFlags, 0644));
    if (!fd.Valid() && errno == EEXIST && ::unlink(file.c_str()) == 0)  // unlink removes a link, not its target
        fd = UniqueFd(::open(file.c_str(), kFlags, 0644));
    return fd;
}

}  // namespace

void SimFile::Close(std::intptr_t handle) { ::close(Fd(handle)); }

// Held until the descriptor closes, also by a killed process; never waits for a holder.
SimFile SimFile::LockExclusive(const std::filesystem::path& file, bool& held)
{
    held = false;
    SimFile lock(OpenOwnFile(file, O_RDWR));
    if (!lock.Valid())
        return {};
    if (::flock(Fd(lock.handle_), LOCK_EX | LOCK_NB) != 0) {
        held = errno == EWOULDBLOCK;
        return {};
    }
    return lock;
}

SimFile SimFile::OpenForAppend(const std::filesystem::path& file)
{
    return SimFile(OpenOwnFile(file, O_WRONLY | O_APPEND));
}

// O_APPEND keeps each write() whole even with several writers.
void SimFile::Append(std::string_view line) const
{
    [[maybe_unused]] const ssize_t n = ::write(Fd(handle_), line.data(), line.size());
}

bool ReplaceFileContents(const std::filesystem::path& file, std::string_view text)
{
    const std::string temp = file.string() + ".tmp";
    UniqueFd fd = CreateFreshFile(temp);
    if (!fd.Valid())
        return false;
    const bool written = files::WriteAll(fd.Get(), text);
    if (!fd.Close() || !written) {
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

std::string WriteAccessProblem(const std::filesystem::path& path)
{
    if (::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0)
        return "";
    return std::strerror(errno);
}

bool OnReadOnlyFileSystem(const std::filesystem::path& dir)
{
    struct statvfs info {};
    return ::statvfs(dir.c_str(), &info) == 0 && (info.f_flag & ST_RDONLY) != 0;
}

}  // namespace vpe::lib
