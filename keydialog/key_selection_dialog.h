// SPDX-License-Identifier: MIT
#pragma once

#include <QDialog>
#include <QPointF>
#include <QSize>
#include <QString>

#include <array>
#include <optional>

#include "core/key_chord.h"
#include "core/key_codes.h"
#include "keydialog/key_layout.h"

class QLabel;
class QPushButton;

namespace vpe {

class ScreenKey;

// The key selection dialog: an on-screen keyboard. Once closed, SelectedKey() is the
// KeyCode picked (0 for "Not Used"), or nothing when the user cancelled.
// By keyboard: a key pressed on the real keyboard picks that key, with the Control, Shift and
// Alt held with it (Ctrl+F5 is F5 with Control); a modifier key alone picks itself when it is
// let go; the arrow keys move over the on-screen keys, Enter picks the focused one (with the
// modifiers held with Enter), Escape cancels, Tab walks the keys in order. A chord the input
// cannot send (the Windows key with another, or any modifier for an input that repeats) is not
// taken: a note says why, and the key takes the focus so that Enter picks it alone.
class KeySelectionDialog final : public QDialog {
    Q_OBJECT
public:
    explicit KeySelectionDialog(QWidget* parent = nullptr);

    std::optional<int> SelectedKey() const;
    // The key picked with the modifiers typed with it; nothing when cancelled.
    std::optional<KeyChord> SelectedChord() const;

    // Names the input the key is for and marks the key it holds now, which takes the focus
    // when the dialog opens. An input that `repeats` sends no modifiers.
    void ShowChoosingFor(const QString& input, int currentCode, bool repeats = false);
    QLabel* ChoosingFor() const { return choosingFor_; }
    // The key shown as the one the input holds now, or -1.
    int CurrentKeyIndex() const { return currentKey_; }

    // -2 while nothing is picked, -1 once cancelled, otherwise the KeyCode picked.
    int KeyDialogResult() const { return keyDialogResult_; }

    // The on-screen key at `index` of the layout; null outside it.
    QPushButton* Key(int index) const;
    // "Mouse Buttons", over the mouse-button keys.
    QLabel* MouseHeading() const { return mouseHeading_; }
    // How to pick by keyboard, above the keypad.
    QLabel* KeyboardHint() const { return keyboardHint_; }
    // Why a chord typed was not taken, in the hint's place; hidden until one is refused.
    QLabel* ChordNote() const { return chordNote_; }

    // Every way of closing passes here: a close with nothing picked is a cancel.
    void done(int r) override;

protected:
    void showEvent(QShowEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ApplyWindowGeometry();
    void LayoutKeyboard();
    void PlaceKey(int index, const vpe::GridPlace& place);
    void PickKey(int index, std::uint8_t modifiers = 0);
    // A key typed, or picked by Enter, with `held` down.
    void PickTyped(int index, Qt::KeyboardModifiers held);
    void RefuseChord(int index, const QString& why);
    void ClearChordNote();
    void KeyPressed(int index);
    void KeyReleased(int index);
    int IndexOfKey(const QObject* object) const;
    // Picks, moves or cancels for a key of the real keyboard; false for what the focus chain
    // handles (Tab).
    bool HandleKeyPress(const QKeyEvent& event);
    void HandleKeyRelease(const QKeyEvent& event);
    void MoveFocus(KeyDirection direction);
    int OpeningFocusIndex() const;
    void DescribeForScreenReaders();

    int keyDialogResult_ = -2;
    std::uint8_t pickedModifiers_ = 0;
    // Caption of the key held down by the mouse; `pressedKey_` is -1 when none is held.
    QString pressedKeyCaption_;
    int pressedKey_ = -1;
    // Where the mouse button came up, while the release that may pick a key is handled.
    std::optional<QPointF> releasedAt_;
    // Frame size last allowed for, so the client area is refitted once the frame is known.
    QSize frameExtra_;
    std::array<ScreenKey*, vpe::kDialogKeyCount> keys_{};
    QLabel* mouseHeading_ = nullptr;
    QLabel* choosingFor_ = nullptr;
    QLabel* keyboardHint_ = nullptr;
    QLabel* chordNote_ = nullptr;
    QString input_;
    bool repeats_ = false;
    int currentKey_ = -1;
    // The key the chord note is about, which a screen reader hears it with; -1 when none.
    int noteKey_ = -1;
    // A modifier key pressed with nothing after it yet: it picks itself when let go, so that
    // Shift+Tab still moves back and Control+A still picks A.
    int heldModifierKey_ = -1;
};

}  // namespace vpe
