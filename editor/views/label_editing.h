// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <QPointer>

#include "editor/views/grid_row.h"

class QLineEdit;

namespace vpe::editor {

class Document;
class GridRow;
class RowLabel;

// Shows an entry's label in its row and edits it in place: a double-click on the row label or
// F2 in any of the row's controls opens a line editor over the label; Enter or leaving the
// editor keeps the text, Escape alone drops it, and an empty text takes the label away.
class LabelEditing final : public QObject {
    Q_OBJECT
public:
    LabelEditing(const GridRow& row, int entry, Document& document);

    void StartEditing();
    // Keeps what the open editor holds, as Enter would; nothing when no editor is open.
    void KeepOpenEdit() { Finish(true); }
    // The open editor, or null.
    QLineEdit* Editor() const { return editor_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Refresh();
    // Closes the editor, keeping or dropping its text; `focusBack` returns the focus to the
    // control that had it before.
    void Finish(bool keep, bool focusBack = true);

    GridRow row_;
    RowLabel* label_;
    int entry_;
    Document& document_;
    QLineEdit* editor_ = nullptr;
    QPointer<QWidget> focusBack_;
};

}  // namespace vpe::editor
