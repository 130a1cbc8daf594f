// SPDX-License-Identifier: MIT
#include "editor/commands/wiring_sheet_command.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <variant>

#include "core/config_document.h"
#include "core/printable_text.h"
#include "core/wiring_sheet.h"
#include "editor/document/document.h"
#include "editor/commands/document_commands.h"
#include "editor/document/document_file.h"
#include "editor/dialogs/prompts.h"
#include "editor/commands/wiring_sheet_pdf.h"

namespace vpe::editor {

namespace {

std::string ShownFileName(const QString& path)
{
    return path.isEmpty() ? std::string() : QFileInfo(path).fileName().toStdString();
}

// The configuration in `file`, named `name`, or why there is none.
std::variant<LabelledConfig, QString> LoadConfiguration(const QString& name, const FileContent& file)
{
    if (file.error)
        return FileErrorReason(*file.error);
    DocumentContent content =
        ReadDocumentContent(std::string_view(file.bytes.constData(), static_cast<std::size_t>(file.bytes.size())),
                            IsReadableFileName(name) ? DocumentKind::ReadableText : DocumentKind::ConfigFile);
    if (const auto* error = std::get_if<TextError>(&content))
        return TextErrorReason(*error);
    if (std::holds_alternative<RefusedFile>(content))
        return QStringLiteral("not a VELMORPE configuration file (.VPE or readable .json)");
    return std::get<LabelledConfig>(std::move(content));
}

// A name from the command line as the terminal may show it: its bytes, or on Windows its UTF-8
// (a UTF-16 name the ANSI code page cannot spell must not stop the message).
QString PrintableName(const std::filesystem::path& name)
{
#ifdef Q_OS_WIN
    const QByteArray bytes = QString::fromStdWString(name.native()).toUtf8();
#else
    const QByteArray bytes = QByteArray::fromStdString(name.native());
#endif
    return QString::fromStdString(
        PrintableText(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size()))));
}

}  // namespace

int WriteWiringSheetForFile(const std::filesystem::path& output, const std::filesystem::path& input,
                            QTextStream& errors)
{
    const QString inputName = ShownName(input);
    const std::variant<LabelledConfig, QString> loaded = LoadConfiguration(inputName, ReadUserFile(input));
    if (const auto* reason = std::get_if<QString>(&loaded)) {
        errors << "VELMORPE: cannot read " << PrintableName(input) << ": " << *reason << "\n";
        return 1;
    }
    const auto& config = std::get<LabelledConfig>(loaded);
    const WiringSheet sheet =
        MakeWiringSheet(config.image, config.labels, ShownFileName(inputName), WiringSheetDate().toStdString());
    if (const std::optional<FileError> error = ReplaceUserFile(output, WiringSheetPdf(sheet))) {
        errors << "VELMORPE: cannot write " << PrintableName(output) << ": " << FileErrorReason(*error) << "\n";
        return 1;
    }
    return 0;
}

QString WiringSheetDate() { return QDate::currentDate().toString(Qt::ISODate); }

QString WiringSheetWrittenMessage(const QString& path)
{
    return QStringLiteral("The wiring sheet was written to\n%1").arg(QDir::toNativeSeparators(path));
}

void PrintWiringSheet(const Document& document, Prompts& prompts, QWidget* parent)
{
    const QString path = TakeDialogName(prompts.PdfFileName(parent));
    if (path.isEmpty())
        return;
    const WiringSheet sheet = MakeWiringSheet(document.Image(), document.Labels(), ShownFileName(document.FileName()),
                                              WiringSheetDate().toStdString(), document.Modified());
    if (const std::optional<FileError> error = ReplaceUserFile(path, WiringSheetPdf(sheet)))
        prompts.Message(parent, CannotWriteFileMessage(path, FileErrorReason(*error)),
                        QStringLiteral("Print Wiring Sheet"), Prompts::Icon::Exclamation);
    else
        // The file dialog has gone and nothing else shows the PDF: without this the user would
        // not know the sheet was made, nor where to find it.
        prompts.Message(parent, WiringSheetWrittenMessage(path), QStringLiteral("Print Wiring Sheet"),
                        Prompts::Icon::Information);
}

}  // namespace vpe::editor
