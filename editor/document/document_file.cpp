// SPDX-License-Identifier: MIT
#include "editor/document/document_file.h"

#include <QFile>
#include <filesystem>
#include <string_view>

#include "core/files/read_file.h"
#include "core/files/replace_file.h"

namespace vpe::editor {

namespace {

std::filesystem::path NativePath(const QByteArray& nativePath)
{
    return files::PathOfArgument(std::string_view(nativePath.constData(), static_cast<std::size_t>(nativePath.size())));
}

std::filesystem::path NativePath(const QString& path)
{
#ifdef Q_OS_WIN
    return std::filesystem::path(path.toStdWString());
#else
    return NativePath(QFile::encodeName(path));
#endif
}

FileContent Read(const std::filesystem::path& file)
{
    const files::ReadResult read = files::ReadRegularFile(file);
    if (!read)
        return {{}, read.error()};
    return {QByteArray(read->data(), static_cast<qsizetype>(read->size())), std::nullopt};
}

std::optional<FileError> Replace(const std::filesystem::path& file, const QByteArray& bytes)
{
    const files::WriteResult written =
        files::ReplaceRegularFile(file, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    if (!written)
        return written.error();
    return std::nullopt;
}

}  // namespace

QString FileErrorReason(const FileError& error)
{
    if (!error.system.empty())
        return QString::fromLocal8Bit(error.system.data(), static_cast<qsizetype>(error.system.size()));
    switch (error.problem) {
    case files::FileProblem::Missing:
        return QStringLiteral("The file does not exist.");
    case files::FileProblem::Folder:
        return QStringLiteral("It is a folder, not a file.");
    case files::FileProblem::NotRegular:
        return QStringLiteral("It is not a regular file.");
    case files::FileProblem::TooLarge:
        return QStringLiteral("It is larger than %1 MiB, more than any configuration holds.")
            .arg(files::kReadLimit >> 20);
    case files::FileProblem::ReadOnly:
        return QStringLiteral("The file is read-only.");
    default:
        return QString::fromStdString(error.Phrase());
    }
}

FileContent ReadUserFile(const QString& path) { return Read(NativePath(path)); }

FileContent ReadUserFile(const QByteArray& nativePath) { return Read(NativePath(nativePath)); }

bool HasQStringSpelling(const QByteArray& nativePath)
{
    return QFile::encodeName(QFile::decodeName(nativePath)) == nativePath;
}

std::optional<FileError> ReplaceUserFile(const QString& path, const QByteArray& bytes)
{
    return Replace(NativePath(path), bytes);
}

std::optional<FileError> ReplaceUserFile(const QByteArray& nativePath, const QByteArray& bytes)
{
    return Replace(NativePath(nativePath), bytes);
}

}  // namespace vpe::editor
