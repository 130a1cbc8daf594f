// SPDX-License-Identifier: MIT
#include "editor/views/find_bar.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

#include "editor/document/document.h"
#include "editor/document/entry_search.h"

namespace vpe::editor {

FindBar::FindBar(QWidget* parent, const Document& document, Hooks hooks)
    : QFrame(parent), document_(document), hooks_(std::move(hooks))
{
    setObjectName(QStringLiteral("FindBar"));
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(4, 2, 4, 2);
    // Alt+I: Alt+F stays the File menu's.
    auto* caption = new QLabel(QStringLiteral("F&ind:"), this);
    field_ = new QLineEdit(this);
    field_->setObjectName(QStringLiteral("FindField"));
    field_->setAccessibleName(QStringLiteral("Find an input by name or label"));
    field_->setPlaceholderText(QStringLiteral("Input name or label"));
    caption->setBuddy(field_);
    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("FindStatus"));
    row->addWidget(caption);
    row->addWidget(field_);
    row->addWidget(status_);
    field_->installEventFilter(this);
    connect(field_, &QLineEdit::textChanged, this, [this] {
        found_.reset();
        ShowCount();
    });
    connect(field_, &QLineEdit::returnPressed, this, &FindBar::FindNext);
    hide();
}

void FindBar::Open(const QPoint& at)
{
    ShowCount();
    adjustSize();
    move(at);
    show();
    raise();
    field_->selectAll();
    field_->setFocus(Qt::ShortcutFocusReason);
}

std::vector<int> FindBar::Matches() const
{
    return FindEntries(field_->text(), document_.Labels(), hooks_.entryCount());
}

void FindBar::ShowCount()
{
    const std::vector<int> matches = Matches();
    QString text;
    if (!field_->text().trimmed().isEmpty())
        text = matches.empty() ? QStringLiteral("No input matches") : QStringLiteral("%1 match").arg(matches.size());
    if (matches.size() > 1)
        text += QStringLiteral("es");
    status_->setText(text);
    field_->setAccessibleDescription(text);
}

void FindBar::FindNext()
{
    const std::vector<int> matches = Matches();
    found_ = NextMatch(matches, found_);
    if (!found_) {
        ShowCount();
        return;
    }
    const auto index = std::find(matches.begin(), matches.end(), *found_) - matches.begin();
    const QString where = QStringLiteral("%1 of %2").arg(index + 1).arg(matches.size());
    status_->setText(where);
    field_->setAccessibleDescription(where);
    if (QWidget* key = hooks_.keyOf(*found_))
        key->setFocus(Qt::OtherFocusReason);
}

bool FindBar::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == field_ && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        hide();
        if (QWidget* key = found_ ? hooks_.keyOf(*found_) : nullptr)
            key->setFocus(Qt::OtherFocusReason);
        return true;
    }
    return QFrame::eventFilter(watched, event);
}

}  // namespace vpe::editor
