// SPDX-License-Identifier: MIT
#include "editor/commands/wiring_sheet_command.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <span>
#include <variant>

#include "core/config_file.h"
#include "core/config_text.h"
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

// The configuration a file holds, or why there is none.
std::variant<LabelledConfig, QString> LoadConfiguration(const QString& path)
{
    const FileHead head = ReadFileHead(path);
    if (head.error)
        return head.error->reason;
    if (IsReadableFileName(path)) {
        LabelledImportResult result = ImportLabelledConfigText(
            std::string_view(head.bytes.constData(), static_cast<std::size_t>(head.bytes.size())));
        if (const auto* error = std::get_if<TextError>(&result))
            return QStringLiteral("line %1, column %2: %3")
                .arg(error->line)
                .arg(error->column)
                .arg(QString::fromStdString(error->message));
        return std::get<LabelledConfig>(std::move(result));
    }
    const auto* data = reinterpret_cast<const std::uint8_t*>(head.bytes.constData());
    const DecodedFile decoded = DecodeConfigFile(std::span(data, static_cast<std::size_t>(head.bytes.size())));
    if (const auto* image = std::get_if<ConfigImage>(&decoded))
        return LabelledConfig{*image, {}};
    if (const auto* earlier = std::get_if<EarlierFormat>(&decoded))
        return LabelledConfig{ImageFromEarlierFormat(*earlier), {}};
    return QStringLiteral("not a VELMORPE configuration file (.VPE or readable .json)");
}

}  // namespace

QString WiringSheetDate() { return QDate::currentDate().toString(Qt::ISODate); }

void PrintWiringSheet(const Document& document, Prompts& prompts, QWidget* parent)
{
    const QString path = TakeDialogName(prompts.PdfFileName(parent));
    if (path.isEmpty())
        return;
    const WiringSheet sheet = MakeWiringSheet(document.Image(), document.Labels(), ShownFileName(document.FileName()),
                                              WiringSheetDate().toStdString());
    if (const std::optional<QString> error = WriteWiringSheetPdf(sheet, path))
        prompts.Message(parent, CannotWriteFileMessage(path, *error), QStringLiteral("Print Wiring Sheet"),
                                Prompts::Icon::Exclamation);
}

int WriteWiringSheetForFile(const QString& output, const QString& input, QTextStream& errors)
{
    const std::variant<LabelledConfig, QString> loaded = LoadConfiguration(input);
    if (const auto* reason = std::get_if<QString>(&loaded)) {
        errors << "VELMORPE: cannot read " << QDir::toNativeSeparators(input) << ": " << *reason << "\n";
        return 1;
    }
    const auto& config = std::get<LabelledConfig>(loaded);
    const WiringSheet sheet =
        MakeWiringSheet(config.image, config.labels, ShownFileName(input), WiringSheetDate().toStdString());
    if (const std::optional<QString> error = WriteWiringSheetPdf(sheet, output)) {
        errors << "VELMORPE: cannot write " << QDir::toNativeSeparators(output) << ": " << *error << "\n";
        return 1;
    }
    return 0;
}

}  // namespace vpe::editor
