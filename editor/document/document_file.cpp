// SPDX-License-Identifier: MIT
#include "editor/document/document_file.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <cerrno>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace vpe::editor {

namespace {

std::optional<FileError> WriteInPlace(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return FileError{file.errorString()};
    if (file.write(bytes) != bytes.size() || !file.flush())
        return FileError{file.errorString()};
    file.close();
    if (file.error() != QFileDevice::NoError)
        return FileError{file.errorString()};
    return std::nullopt;
}

FileError FolderError() { return FileError{QStringLiteral("It is a folder, not a file.")}; }

FileError NotRegularError() { return FileError{QStringLiteral("It is not a regular file.")}; }

FileHead ReadOpenFile(QFile& file, qint64 limit)
{
    QByteArray bytes(static_cast<qsizetype>(limit), '\0');
    qint64 total = 0;
    // A short read is not the end of a file; only a zero read is.
    while (total < limit) {
        const qint64 got = file.read(bytes.data() + total, limit - total);
        if (got < 0)
            return {{}, FileError{file.errorString()}};
        if (got == 0)
            break;
        total += got;
    }
    bytes.truncate(static_cast<qsizetype>(total));
    return {bytes, std::nullopt};
}

}  // namespace

FileHead ReadFileHead(const QString& path, qint64 limit)
{
    const QFileInfo info(path);
    if (info.isDir())
        return {{}, FolderError()};
    if (info.exists() && !info.isFile())
        return {{}, NotRegularError()};

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {{}, FileError{file.errorString()}};
    return ReadOpenFile(file, limit);
}

FileHead ReadNativeFileHead(const QByteArray& nativePath, qint64 limit)
{
#ifdef Q_OS_UNIX
    // Non-blocking, so that a pipe without a writer is refused below instead of waiting for one.
    const int fd = ::open(nativePath.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return {{}, FileError{qt_error_string(errno)}};
    QFile file;
    // The QFile owns the descriptor from here, also when the checks below refuse it.
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return {{}, FileError{file.errorString()}};
    }
    struct stat status {};
    if (::fstat(fd, &status) != 0)
        return {{}, FileError{qt_error_string(errno)}};
    if (S_ISDIR(status.st_mode))
        return {{}, FolderError()};
    if (!S_ISREG(status.st_mode))
        return {{}, NotRegularError()};
    return ReadOpenFile(file, limit);
#else
    return ReadFileHead(QFile::decodeName(nativePath), limit);
#endif
}

bool HasQStringSpelling(const QByteArray& nativePath)
{
    return QFile::encodeName(QFile::decodeName(nativePath)) == nativePath;
}

std::optional<FileError> ReplaceFileContent(const QString& path, const QByteArray& bytes)
{
    const QFileInfo info(path);
    if (info.exists() && !info.isFile() && !info.isDir())
        return WriteInPlace(path, bytes);

    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return FileError{file.errorString()};
    // Flushed here: commit() can report success after a short write and rename a cut file.
    errno = 0;
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        // After a failed flush Qt may only say "Unknown error"; the system's reason is better.
        const QString reason = errno != 0 ? qt_error_string(errno) : file.errorString();
        file.cancelWriting();
        return FileError{reason};
    }
    if (!file.commit())
        return FileError{file.errorString()};
    return std::nullopt;
}

}  // namespace vpe::editor
