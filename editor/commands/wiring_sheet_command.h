// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QTextStream>
#include <filesystem>

class QWidget;

namespace vpe::editor {

class Document;
class Prompts;

// "Print Wiring Sheet...": asks for a PDF file name and writes the sheet of the document,
// labels included. A message box says where the sheet went; a failure is reported the same
// way and leaves no file behind.
void PrintWiringSheet(const Document& document, Prompts& prompts, QWidget* parent);

// What "Print Wiring Sheet..." says once it has written the sheet to `path`.
QString WiringSheetWrittenMessage(const QString& path);

// The sheet's title line date, as printed: today in ISO form.
QString WiringSheetDate();

// `VELMORPE --wiring-sheet OUT FILE`: writes the sheet of a .VPE or readable configuration file
// without any window, the names as the system passed them, whatever their encoding.
// 0 on success; otherwise 1 and the reason on `errors`, names escaped for the terminal.
int WriteWiringSheetForFile(const std::filesystem::path& output, const std::filesystem::path& input,
                            QTextStream& errors);

}  // namespace vpe::editor
