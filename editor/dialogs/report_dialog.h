// SPDX-License-Identifier: MIT
#pragma once

#include <QDialog>

#include "editor/dialogs/prompts.h"

class QTreeWidget;

namespace vpe::editor {

// A report in columns: the summary over a table with one line per row. Opens as large as its
// rows need, up to most of the screen, and scrolls beyond that; text is never wrapped or cut
// inside a row. Ctrl+C copies the whole report as text, as a message box does.
class ReportDialog final : public QDialog {
    Q_OBJECT
public:
    explicit ReportDialog(const Prompts::Report& report, QWidget* parent = nullptr);

    // The report as plain text: the summary, a blank line, the headings and the rows, the
    // columns separated by tabs.
    static QString PlainText(const Prompts::Report& report);

private:
    void FitToRows(QTreeWidget& table, int chromeHeight);
};

}  // namespace vpe::editor
