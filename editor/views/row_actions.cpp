// SPDX-License-Identifier: MIT
#include "editor/views/row_actions.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>

#include "core/config_image.h"
#include "editor/document/document.h"
#include "editor/document/row_clipboard.h"

namespace vpe::editor {

namespace {

// Carries out the commands on a grid row, with the window's focus deciding which row is meant.
// Five shared actions serve the shortcuts, the Edit menu and the context menu, so greying one
// greys it everywhere. FollowFocus sets their state as the focus moves, and each command asks
// CurrentEntry again when it runs. The context menu first moves the focus to the clicked row, so
// it takes the same path as the shortcuts. The hooks translate between controls and entries.
QAction* MakeAction(QWidget& window, const char* name, const QString& caption, const QKeySequence& shortcut)
{
    auto* action = new QAction(caption, &window);
    action->setObjectName(QString::fromLatin1(name));
    action->setShortcut(shortcut);
    // Only while a row's control has the focus; a label being typed keeps its own keys.
    action->setShortcutContext(Qt::WindowShortcut);
    // Adding the action to the window makes its shortcut work even before any menu holds it.
    window.addAction(action);
    return action;
}

}  // namespace

// All four hooks must be set, since they are called without a check. entryOf can be called before
// the constructor returns, through FollowFocus.
RowActions::RowActions(QWidget& window, Document& document, Hooks hooks)
    : QObject(&window), window_(window), document_(document), hooks_(std::move(hooks))
{
    setKey = MakeAction(window, "EditSetKey", QStringLiteral("Set Key..."), QKeySequence());
    label = MakeAction(window, "EditLabel", QStringLiteral("Label"), QKeySequence(Qt::Key_F2));
    copy = MakeAction(window, "EditCopy", QStringLiteral("Copy"), QKeySequence(Qt::CTRL | Qt::Key_C));
    paste = MakeAction(window, "EditPaste", QStringLiteral("Paste"), QKeySequence(Qt::CTRL | Qt::Key_V));
    clear = MakeAction(window, "EditClear", QStringLiteral("Clear"), QKeySequence(Qt::Key_Delete));
    connect(setKey, &QAction::triggered, this, [this] {
        if (const std::optional<int> entry = CurrentEntry())
            hooks_.chooseKey(*entry);
    });
    connect(label, &QAction::triggered, this, [this] {
        if (const std::optional<int> entry = CurrentEntry())
            hooks_.editLabel(*entry);
    });
    connect(copy, &QAction::triggered, this, &RowActions::Copy);
    connect(paste, &QAction::triggered, this, &RowActions::Paste);
    connect(clear, &QAction::triggered, this, &RowActions::Clear);
    connect(qApp, &QApplication::focusChanged, this, &RowActions::FollowFocus);
    FollowFocus();
}

void RowActions::AddTo(QMenu& menu) const
{
    menu.addSeparator();
    menu.addActions({setKey, label, copy, paste, clear});
}

// Call it once for each control: a second call would add a second connection and open the menu
// twice.
void RowActions::Watch(QWidget* control)
{
    control->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(control, &QWidget::customContextMenuRequested, this,
            [this, control](const QPoint& at) { ShowContextMenu(control, at); });
    control->installEventFilter(this);
}

QMenu* RowActions::ContextMenu() const
{
    // The menu object is kept after it closes, so visibility tells whether it is open.
    return contextMenu_ != nullptr && contextMenu_->isVisible() ? contextMenu_ : nullptr;
}

std::optional<int> RowActions::CurrentEntry() const
{
    // The window's own focus widget, not the application's: it still names the row while a menu or
    // another window has the keyboard.
    const QWidget* focused = window_.focusWidget();
    return focused != nullptr && focused->isEnabled() ? hooks_.entryOf(focused) : std::nullopt;
}

bool RowActions::eventFilter(QObject* watched, QEvent* event)
{
    // The Menu key and Shift+F10 ask for the context menu, whatever the platform makes of them.
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() == Qt::Key_F10 && key->modifiers() == Qt::ShiftModifier) ||
            (key->key() == Qt::Key_Menu && key->modifiers() == Qt::NoModifier)) {
            auto* control = static_cast<QWidget*>(watched);
            // A key press has no pointer position, so the menu opens at the control's centre.
            ShowContextMenu(control, control->rect().center());
            // Swallows the key, so the control does not act on it too.
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

void RowActions::ShowContextMenu(QWidget* control, const QPoint& at)
{
    // The row clicked is the row acted on: a label, which takes no focus, hands it to its key.
    const std::optional<int> entry = hooks_.entryOf(control);
    if (!entry || !control->isEnabled())
        return;
    QWidget* target = control->focusPolicy() == Qt::NoFocus ? hooks_.keyOf(*entry) : control;
    target->setFocus(Qt::PopupFocusReason);
    // No focus signal comes when the target already had the focus, so the items are updated
    // directly before the menu shows.
    FollowFocus();
    if (contextMenu_ == nullptr) {
        contextMenu_ = new QMenu(&window_);
        contextMenu_->setObjectName(QStringLiteral("RowContextMenu"));
        contextMenu_->addActions({setKey, label, copy, paste, clear});
    }
    // Back on the row once the menu closes, whatever the window system did with the focus; an
    // item that moves it (Label, Set Key...) runs after this.
    disconnect(contextMenu_, &QMenu::aboutToHide, nullptr, nullptr);
    // Tied to this opening's target. Without the disconnect above, rows from earlier openings
    // would take the focus as well.
    connect(contextMenu_, &QMenu::aboutToHide, target, [target] { target->setFocus(Qt::PopupFocusReason); });
    contextMenu_->popup(control->mapToGlobal(at));
}

// Paste is enabled by the focus alone; whether the clipboard holds a row is checked only when it
// runs.
void RowActions::FollowFocus()
{
    const std::optional<int> entry = CurrentEntry();
    for (QAction* action : {setKey, label, copy, paste, clear})
        action->setEnabled(entry.has_value());
}

void RowActions::Copy() const
{
    const std::optional<int> entry = CurrentEntry();
    if (!entry)
        return;
    const RowSettings row{document_.EntryFlags(*entry), document_.EntryKey(*entry)};
    auto* data = new QMimeData;
    // Two forms of the same row: the private format is the one Paste reads, the text is for other
    // programs.
    data->setData(QString::fromLatin1(kRowMimeType), EncodeRow(row));
    data->setText(RowText(row));
    // The clipboard takes ownership of `data`, so it is not deleted here.
    QGuiApplication::clipboard()->setMimeData(data);
}

void RowActions::Paste() const
{
    const std::optional<int> entry = CurrentEntry();
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (!entry || data == nullptr)
        return;
    // Without a row in the private format, plain text included, the document stays unchanged.
    std::optional<RowSettings> row = DecodeRow(data->data(QString::fromLatin1(kRowMimeType)));
    if (!row)
        return;
    // A rotary entry has no Repeat of its own to take.
    if (*entry >= kInputCount)
        row->flags.repeat = document_.EntryFlags(*entry).repeat;
    document_.SetEntry(*entry, row->flags, row->key);
}

void RowActions::Clear() const
{
    const std::optional<int> entry = CurrentEntry();
    if (!entry)
        return;
    RowFlags cleared;
    // As in Paste, entries from kInputCount up keep their present Repeat; the last one reset in
    // full is kInputCount - 1.
    if (*entry >= kInputCount)
        cleared.repeat = document_.EntryFlags(*entry).repeat;
    document_.SetEntry(*entry, cleared, 0);
}

}  // namespace vpe::editor
