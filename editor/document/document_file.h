// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

#include "core/files/file_error.h"

namespace vpe::editor {

// Why a file could not be read or written: the one kind every program reports.
using files::FileError;

// `error` in words for the user: the system's own where it gave some ("Permission denied"),
// else a sentence.
QString FileErrorReason(const FileError& error);

// A file the user names, read whole as every program reads one: a regular file of at most
// 1 MiB. Folders, devices and pipes are refused before anything could wait on them.
struct FileContent {
    QByteArray bytes;
    std::optional<FileError> error;
};
FileContent ReadUserFile(const QString& path);
// The same for a name in the file system's own encoding: a name that is not valid in the
// locale's encoding (a Latin-1 name on a UTF-8 system) loses bytes in a QString.
FileContent ReadUserFile(const QByteArray& nativePath);
// True when `nativePath` survives being carried as a QString.
bool HasQStringSpelling(const QByteArray& nativePath);

// Makes `bytes` the whole content of the file, as every program writes a file the user names:
// replaced only once the whole new content is written, a link followed, the mode kept, and a
// read-only file or anything but a regular file (a device, a FIFO, a folder) refused untouched.
std::optional<FileError> ReplaceUserFile(const QString& path, const QByteArray& bytes);
std::optional<FileError> ReplaceUserFile(const QByteArray& nativePath, const QByteArray& bytes);

}  // namespace vpe::editor
