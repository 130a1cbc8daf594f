// SPDX-License-Identifier: MIT
#pragma once

#include <QFrame>
#include <functional>
#include <optional>
#include <vector>

class QLabel;
class QLineEdit;

namespace vpe::editor {

class Document;

// Ctrl+F's find box, over the banner: the user types part of an input's name or label; Enter
// puts the focus on the first match's key button, Enter in the box again (or F3 anywhere) on the
// next; Escape closes it and gives the focus back. It says how many rows match.
class FindBar final : public QFrame {
    Q_OBJECT
public:
    struct Hooks {
        // How many entries the grids show: the AUX rows count only while shown.
        std::function<int()> entryCount;
        std::function<QWidget*(int entry)> keyOf;
    };

    FindBar(QWidget* parent, const Document& document, Hooks hooks);

    // Shows the box at `at` with its text selected and the focus in it.
    void Open(const QPoint& at);
    // Focuses the key button of the match after the last one found.
    void FindNext();

    QLineEdit* Field() const { return field_; }
    QLabel* Status() const { return status_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::vector<int> Matches() const;
    void ShowCount();

    const Document& document_;
    Hooks hooks_;
    QLineEdit* field_ = nullptr;
    QLabel* status_ = nullptr;
    std::optional<int> found_;
};

}  // namespace vpe::editor
