// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QString>
#include <filesystem>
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
FileContent ReadUserFile(const std::filesystem::path& file);
FileContent ReadUserFile(const QString& path);

// Makes `bytes` the whole content of the file, as every program writes a file the user names:
// replaced only once the whole new content is written, a link followed, the mode kept, and a
// read-only file or anything but a regular file (a device, a FIFO, a folder) refused untouched.
std::optional<FileError> ReplaceUserFile(const std::filesystem::path& file, const QByteArray& bytes);
std::optional<FileError> ReplaceUserFile(const QString& path, const QByteArray& bytes);

// The file a name the dialogs and the document carry stands for.
std::filesystem::path PathOf(const QString& path);
// `file`'s name as a QString when it carries it whole. A name that is not valid in the locale's
// encoding (a Latin-1 name on a UTF-8 system) would lose bytes in a QString: none then.
std::optional<QString> QStringSpelling(const std::filesystem::path& file);
// `file`'s name for messages: as QStringSpelling gives it, or with what it cannot spell replaced.
QString ShownName(const std::filesystem::path& file);

}  // namespace vpe::editor
