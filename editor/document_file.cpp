// SPDX-License-Identifier: MIT
#include "editor/document_file.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <cerrno>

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

}  // namespace

FileHead ReadFileHead(const QString& path, qint64 limit)
{
    const QFileInfo info(path);
    if (info.isDir())
        return {{}, FileError{QStringLiteral("It is a folder, not a file.")}};
    if (info.exists() && !info.isFile())
        return {{}, FileError{QStringLiteral("It is not a regular file.")}};

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {{}, FileError{file.errorString()}};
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
