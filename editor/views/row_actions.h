// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <functional>
#include <optional>

class QAction;
class QMenu;
class QWidget;

namespace vpe::editor {

class Document;

// What a row offers, in the Edit menu and in its context menu (right click, Shift+F10, the Menu
// key): Set Key..., Label, Copy, Paste and Clear, each for the row whose control has the focus.
// Copy takes the row's key and boxes, not its label; Paste and Clear are one undo step each.
class RowActions final : public QObject {
    Q_OBJECT
public:
    struct Hooks {
        // The entry whose row `control` belongs to; nothing for any other widget.
        std::function<std::optional<int>(const QWidget* control)> entryOf;
        std::function<void(int entry)> chooseKey;
        std::function<void(int entry)> editLabel;
        // The row's key button, which takes the focus for a control that takes none.
        std::function<QWidget*(int entry)> keyOf;
    };

    RowActions(QWidget& window, Document& document, Hooks hooks);

    // Appends the items to `menu` (the Edit menu), after a separator.
    void AddTo(QMenu& menu) const;
    // Gives `control`, one of a row's, the context menu.
    void Watch(QWidget* control);
    // The context menu while it is open, else null.
    QMenu* ContextMenu() const;

    // The entry the items act on: the focused control's row.
    std::optional<int> CurrentEntry() const;

    QAction* setKey = nullptr;
    QAction* label = nullptr;
    QAction* copy = nullptr;
    QAction* paste = nullptr;
    QAction* clear = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FollowFocus();
    void ShowContextMenu(QWidget* control, const QPoint& at);
    void Copy() const;
    void Paste() const;
    void Clear() const;

    QWidget& window_;
    Document& document_;
    Hooks hooks_;
    QMenu* contextMenu_ = nullptr;
};

}  // namespace vpe::editor
