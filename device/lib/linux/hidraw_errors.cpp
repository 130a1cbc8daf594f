// SPDX-License-Identifier: MIT
#include "device/lib/linux/hidraw_errors.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace vpe::lib {

Error OpenFailure(int error)
{
    switch (error) {
    case EACCES:
    case EPERM:
        return Error::NoPermission;
    case EBUSY:
        return Error::Busy;
    case ENOENT:
    case ENODEV:
    case ENXIO:
        return Error::Unplugged;  // listed a moment ago, gone now
    case EMFILE:
    case ENFILE:
    case ENOMEM:
        return Error::NoResources;
    default:
        return Error::Io;
    }
}

Error IoFailure(int error, bool nodeGone)
{
    // hidraw answers ENODEV once its device has gone, and EIO to a read that was waiting
    // then: only the node's own absence tells an unplug from a board that failed.
    if (nodeGone || error == ENODEV || error == ESHUTDOWN)
        return Error::Unplugged;
    if (error == ETIMEDOUT)
        return Error::Timeout;
    return Error::Io;
}

dev_t DeviceOfNode(const std::string& path)
{
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || !S_ISCHR(info.st_mode))
        return 0;
    return info.st_rdev;
}

bool NodeGone(const std::string& path, dev_t device)
{
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return errno == ENOENT || errno == ENOTDIR;
    return device != 0 && (!S_ISCHR(info.st_mode) || info.st_rdev != device);
}

Error WhyNodeDoesNotOpen(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return OpenFailure(errno);
    ::close(fd);
    return Error::Io;
}

}  // namespace vpe::lib
