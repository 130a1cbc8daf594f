// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace vpe::editor {

// Why a file could not be read or written, in words for the user.
struct FileError {
    QString reason;
};

// Enough for any configuration file; a huge file chosen by mistake is not read whole.
inline constexpr qint64 kConfigFileReadLimit = qint64{64} * 1024;

// The first `limit` bytes of a regular file. Folders, devices and pipes are refused before
// opening, so that nothing can block or stream without end.
struct FileHead {
    QByteArray bytes;
    std::optional<FileError> error;
};
FileHead ReadFileHead(const QString& path, qint64 limit = kConfigFileReadLimit);
// The same for a name in the file system's own encoding: a name that is not valid in the
// locale's encoding (a Latin-1 name on a UTF-8 system) loses bytes in a QString.
FileHead ReadNativeFileHead(const QByteArray& nativePath, qint64 limit = kConfigFileReadLimit);
// True when `nativePath` survives being carried as a QString.
bool HasQStringSpelling(const QByteArray& nativePath);

// Makes `bytes` the whole content of the file, creating it when needed. A regular file is
// replaced atomically, so a failure leaves the old content whole; a device is written in place
// (renaming over it would destroy the device node).
std::optional<FileError> ReplaceFileContent(const QString& path, const QByteArray& bytes);

}  // namespace vpe::editor
