// SPDX-License-Identifier: MIT
#include "editor/views/label_editing.h"

#include <QApplication>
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
    : QObject(row.label), row_(row), label_(row.label), entry_(entry), document_(document)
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

void LabelEditing::Refresh()
{
    const QString label = QString::fromStdString(document_.Label(entry_));
    label_->SetUserLabel(label);
    row_.DescribeLabel(label);
}

void LabelEditing::StartEditing()
{
    if (editor_ != nullptr || !label_->isVisible())
        return;
    focusBack_ = label_->window()->focusWidget();
    editor_ = new QLineEdit(label_->parentWidget());
    editor_->setObjectName(QStringLiteral("LabelEditor"));
    // Heard as the row's label being edited, not as a bare text field.
    editor_->setAccessibleName(label_->EntryName() + QStringLiteral(" label"));
    editor_->setAccessibleDescription(QStringLiteral("Enter keeps the name, Escape drops it."));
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

void LabelEditing::Finish(bool keep, bool focusBack)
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
    if (focusBack && focusBack_ != nullptr)
        focusBack_->setFocus(Qt::OtherFocusReason);
}

bool LabelEditing::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == editor_) {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            Finish(false);
            return true;
        }
        // Leaving by Tab, a click, a menu or another window keeps what was typed; the focus
        // stays where the user took it. The editor's own context menu leaves it open.
        if (event->type() == QEvent::FocusOut) {
            const QWidget* popup = QApplication::activePopupWidget();
            if (static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason || popup == nullptr ||
                !editor_->isAncestorOf(popup))
                Finish(true, false);
        }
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
