// SPDX-License-Identifier: MIT
#include "editor/views/label_editing.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpressionValidator>

#include "core/config_image.h"
#include "editor/document/document.h"
#include "editor/views/grid_row.h"
#include "editor/views/label_limit_note.h"
#include "editor/widgets/row_label.h"

namespace vpe::editor {

LabelEditing::LabelEditing(const GridRow& row, int entry, Document& document)
    : QObject(row.label), label_(row.label), entry_(entry), document_(document)
{
    for (QWidget* w : row.Widgets())
        w->installEventFilter(this);
    connect(label_, &RowLabel::editRequested, this, &LabelEditing::StartEditing);
    connect(&document_, &Document::labelChanged, this, [this](int changed) {
        if (changed == entry_)
            Refresh();
    });
    connect(&document_, &Document::replaced, this, &LabelEditing::Refresh);
    Refresh();
}

void LabelEditing::Refresh() { label_->SetUserLabel(QString::fromStdString(document_.Label(entry_))); }

void LabelEditing::StartEditing()
{
    if (editor_ != nullptr || !label_->isVisible())
        return;
    focusBack_ = label_->window()->focusWidget();
    editor_ = new QLineEdit(label_->parentWidget());
    editor_->setObjectName(QStringLiteral("LabelEditor"));
    editor_->setMaxLength(static_cast<int>(kMaxEntryLabelLength));
    // Control characters cannot be typed or pasted in; the document checks again on Enter.
    editor_->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[^\\p{Cc}]*")), editor_));
    editor_->setText(label_->UserLabel());
    new LabelLimitNote(*editor_);
    editor_->selectAll();
    editor_->setGeometry(label_->x(), label_->y() - 2, label_->width(), label_->height() + 4);
    editor_->installEventFilter(this);
    connect(editor_, &QLineEdit::returnPressed, this, [this] { Finish(true); });
    editor_->show();
    editor_->raise();
    editor_->setFocus(Qt::OtherFocusReason);
}

void LabelEditing::Finish(bool keep)
{
    if (editor_ == nullptr)
        return;
    QLineEdit* editor = editor_;
    if (keep) {
        const std::string text = editor->text().trimmed().toStdString();
        // A refused text leaves the editor open, as typed, for the user to mend.
        if (text != document_.Label(entry_) && document_.SetLabel(entry_, text))
            return;
    }
    editor_ = nullptr;
    editor->removeEventFilter(this);
    editor->hide();
    editor->deleteLater();
    if (focusBack_ != nullptr)
        focusBack_->setFocus(Qt::OtherFocusReason);
}

bool LabelEditing::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == editor_) {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            Finish(false);
            return true;
        }
        if (event->type() == QEvent::FocusOut)
            Finish(false);
        return false;
    }
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F2 &&
        static_cast<QKeyEvent*>(event)->modifiers() == Qt::NoModifier) {
        StartEditing();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace vpe::editor
