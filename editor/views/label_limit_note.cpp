// SPDX-License-Identifier: MIT
#include "editor/views/label_limit_note.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <algorithm>

namespace vpe::editor {

// Keeps a small note beside a line editor in step with whether its text has reached maxLength.
// Text changes and the editor's show, move and resize events lead to Follow, which works out the
// wording and the note's place afresh. The editor owns the LabelLimitNote, but the label belongs
// to the editor's parent, so the destructor has to remove it.
QString LabelLimitText(qsizetype length, qsizetype limit)
{
    // A text exactly at the limit counts as full: with a limit of 32, 31 characters give nothing
    // and 32 give the sentence.
    if (limit <= 0 || length < limit)
        return {};
    return QStringLiteral("A label holds at most %1 characters.").arg(limit);
}

// The editor's accessible description must be set beforehand, because it is stored here as the
// base that Follow extends.
LabelLimitNote::LabelLimitNote(QLineEdit& editor)
    : QObject(&editor), editor_(editor), description_(editor.accessibleDescription())
{
    // Beside the editor rather than inside it, where the text would cover what was typed.
    note_ = new QLabel(editor.parentWidget());
    note_->setObjectName(QStringLiteral("LabelLimitNote"));
    note_->setFrameShape(QFrame::Box);
    note_->setAutoFillBackground(true);
    note_->setBackgroundRole(QPalette::ToolTipBase);
    note_->setForegroundRole(QPalette::ToolTipText);
    note_->setMargin(2);
    note_->hide();
    editor.installEventFilter(this);
    connect(&editor, &QLineEdit::textChanged, this, &LabelLimitNote::Follow);
    Follow();
}

LabelLimitNote::~LabelLimitNote()
{
    if (note_ != nullptr)
        note_->deleteLater();
}

bool LabelLimitNote::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &editor_ && note_ != nullptr) {
        // LabelEditing::Finish hides the editor before its deferred deletion, so the note goes at
        // that moment too.
        if (event->type() == QEvent::Hide)
            note_->hide();
        else if (event->type() == QEvent::Show || event->type() == QEvent::Move || event->type() == QEvent::Resize)
            Follow();
    }
    return QObject::eventFilter(watched, event);
}

void LabelLimitNote::Follow()
{
    if (note_ == nullptr)
        return;
    const QString text = LabelLimitText(editor_.text().size(), editor_.maxLength());
    // Said after what the editor already says of itself.
    editor_.setAccessibleDescription(text.isEmpty() ? description_ : description_ + QLatin1Char(' ') + text);
    editor_.setToolTip(text);
    note_->setText(text);
    if (text.isEmpty() || !editor_.isVisible()) {
        note_->hide();
        return;
    }
    note_->adjustSize();
    const QWidget* panel = note_->parentWidget();
    const QRect edit = editor_.geometry();
    // The part of the panel in view: the rows panel is taller than what its grid shows.
    const QRect shown = panel == nullptr ? edit.adjusted(0, 0, note_->width(), note_->height() + 1)
                                         : panel->visibleRegion().boundingRect();
    // A QRect's bottom is its last pixel row: an editor at top 100 and 24 high ends at 123, so a
    // note 20 high below it covers 124 to 143.
    const bool roomBelow = edit.bottom() + note_->height() <= shown.bottom();
    // When the note is wider than the part in view, its left edge is the one kept visible.
    const int left = std::max(std::min(edit.left(), shown.right() + 1 - note_->width()), shown.left());
    note_->move(left, roomBelow ? edit.bottom() + 1 : edit.top() - note_->height());
    note_->show();
    note_->raise();
}

}  // namespace vpe::editor
