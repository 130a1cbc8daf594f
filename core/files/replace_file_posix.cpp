// SPDX-License-Identifier: MIT
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "core/files/descriptor.h"
#include "core/files/replace_file.h"
#include "core/files/write_all.h"

namespace vpe::files {
namespace {

FileError SystemError(FileProblem problem) { return {problem, std::strerror(errno)}; }

std::string DirectoryOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The file a chain of symbolic links ends at, which need not exist yet.
std::optional<std::string> FollowLinks(std::string path, FileError& error)
{
    for (int hops = 0; hops < 40; ++hops) {
        struct stat status {};
        if (::lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode))
            return path;
        std::string link(PATH_MAX, '\0');
        const ssize_t length = ::readlink(path.c_str(), link.data(), link.size());
        if (length < 0) {
            error = SystemError(FileProblem::CannotFollow);
            return std::nullopt;
        }
        link.resize(static_cast<std::size_t>(length));
        path = link.starts_with('/') ? link : DirectoryOf(path) + "/" + link;
    }
    error = FileError{FileProblem::CannotFollow, std::strerror(ELOOP)};
    return std::nullopt;
}

// The target's name with mkstemp's suffix, its name cut short (at a character's start) where
// the whole would pass the folder's longest name: a 255-byte name is as writable as any other.
std::string TemporaryName(const std::string& target)
{
    constexpr std::string_view kSuffix = ".tmp-XXXXXX";
    const std::string folder = DirectoryOf(target);
    const std::size_t slash = target.rfind('/');
    const std::size_t start = slash == std::string::npos ? 0 : slash + 1;
    const long limit = ::pathconf(folder.c_str(), _PC_NAME_MAX);
    const std::size_t longest = limit > static_cast<long>(kSuffix.size()) ? static_cast<std::size_t>(limit) : NAME_MAX;
    std::size_t end = target.size();
    if (end - start + kSuffix.size() > longest) {
        end = start + longest - kSuffix.size();
        while (end > start && (static_cast<unsigned char>(target[end]) & 0xC0) == 0x80)
            --end;
    }
    return target.substr(0, end) + std::string(kSuffix);
}

}  // namespace

WriteResult ReplaceRegularFile(const std::filesystem::path& file, std::span<const std::uint8_t> bytes)
{
    FileError error;
    const std::optional<std::string> target = FollowLinks(file.string(), error);
    if (!target)
        return Unexpected(error);
    // mkstemp makes the file private; give it the target's mode, or the one a plain create would.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    mode_t mode = 0666 & ~mask;
    struct stat status {};
    if (::stat(target->c_str(), &status) == 0) {
        if (S_ISDIR(status.st_mode))
            return Unexpected(FileError{FileProblem::Folder, {}});
        if (!S_ISREG(status.st_mode))
            return Unexpected(FileError{FileProblem::NotRegular, {}});
        // By the permission bits, so that it holds for root as for every other user.
        if ((status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || ::access(target->c_str(), W_OK) != 0)
            return Unexpected(FileError{FileProblem::ReadOnly, {}});
        mode = status.st_mode & 07777;
    } else if (errno != ENOENT) {
        return Unexpected(SystemError(FileProblem::CannotOpen));
    }

    std::string temporary = TemporaryName(*target);
    Descriptor fd(::mkstemp(temporary.data()));
    if (!fd.Valid())
        return Unexpected(SystemError(FileProblem::CannotCreate));
    auto fail = [&temporary](FileProblem problem) {
        FileError failure = SystemError(problem);
        ::unlink(temporary.c_str());
        return failure;
    };
    if (::fchmod(fd.Get(), mode) != 0)
        return Unexpected(fail(FileProblem::CannotCreate));
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (!WriteAll(fd.Get(), text) || ::fsync(fd.Get()) != 0 || !fd.Close())
        return Unexpected(fail(FileProblem::CannotWrite));
    if (::rename(temporary.c_str(), target->c_str()) != 0)
        return Unexpected(fail(FileProblem::CannotReplace));
    // Make the rename itself durable; a folder that cannot be synced is no error.
    const Descriptor folder(::open(DirectoryOf(*target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.Valid())
        ::fsync(folder.Get());
    return {};
}

WriteResult ReplaceRegularFile(const std::filesystem::path& file, std::string_view bytes)
{
    return ReplaceRegularFile(file, std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

void FailWritesPastFileSizeLimit() { std::signal(SIGXFSZ, SIG_IGN); }

}  // namespace vpe::files
