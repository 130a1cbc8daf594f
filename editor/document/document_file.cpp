// SPDX-License-Identifier: MIT
#include "editor/document/document_file.h"

#include <QFile>
#include <filesystem>
#include <string_view>

#include "core/files/read_file.h"
#include "core/files/replace_file.h"

namespace vpe::editor {

namespace {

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

std::filesystem::path PathOf(const QString& path)
{
#ifdef Q_OS_WIN
    return std::filesystem::path(path.toStdWString());
#else
    const QByteArray bytes = QFile::encodeName(path);
    return std::filesystem::path(std::string(bytes.constData(), static_cast<std::size_t>(bytes.size())));
#endif
}

QString ShownName(const std::filesystem::path& file)
{
#ifdef Q_OS_WIN
    return QString::fromStdWString(file.native());
#else
    const std::string& bytes = file.native();
    return QFile::decodeName(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
#endif
}

std::optional<QString> QStringSpelling(const std::filesystem::path& file)
{
    QString name = ShownName(file);
    if (PathOf(name).native() != file.native())
        return std::nullopt;
    return name;
}

FileContent ReadUserFile(const std::filesystem::path& file) { return Read(file); }

FileContent ReadUserFile(const QString& path) { return Read(PathOf(path)); }

std::optional<FileError> ReplaceUserFile(const std::filesystem::path& file, const QByteArray& bytes)
{
    return Replace(file, bytes);
}

std::optional<FileError> ReplaceUserFile(const QString& path, const QByteArray& bytes)
{
    return Replace(PathOf(path), bytes);
}

}  // namespace vpe::editor
