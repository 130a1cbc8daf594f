// SPDX-License-Identifier: MIT
#pragma once

#include <QDialog>
#include <QSize>
#include <QString>

#include <array>

#include "core/key_codes.h"
#include "keydialog/key_layout.h"

class QLabel;
class QPushButton;
class ScreenKey;

// The key selection dialog: an on-screen keyboard. It writes its answer into
// `selectedKeyCode` as it closes: a KeyCode, 0 for "Not Used", -1 when cancelled.
// Its geometry is computed in pixels, so the editor's twips-per-pixel ratio is not needed;
// the parameter keeps the editor's call unchanged.
class Form2 final : public QDialog {
    Q_OBJECT
public:
    explicit Form2(float& selectedKeyCode, float horizontalScreenRatio, QWidget* parent = nullptr);

    // -2 while nothing is picked, -1 once cancelled, otherwise the KeyCode picked.
    int KeyDialogResult() const { return keyDialogResult_; }

    QPushButton* CKey(int index) const;
    QWidget* Picture1() const { return picture1_; }
    QLabel* Label1() const { return label1_; }

    // Every way of closing passes here: a close with nothing picked is a cancel.
    void done(int r) override;

protected:
    void showEvent(QShowEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void ApplyWindowGeometry();
    void LayoutKeyboard();
    void PlaceKey(int index, const vpe::GridPlace& place);
    void PickKey(int index);
    void KeyPressed(int index);
    void KeyReleased(int index);
    int IndexOfKey(const QObject* object) const;

    float& selectedKeyCode_;
    int keyDialogResult_ = -2;
    // Caption of the key held down by the mouse; `pressedKey_` is -1 when none is held.
    QString pressedKeyCaption_;
    int pressedKey_ = -1;
    // Frame size last allowed for, so the client area is refitted once the frame is known.
    QSize frameExtra_;
    std::array<ScreenKey*, vpe::kDialogKeyCount> keys_{};
    QWidget* picture1_ = nullptr;
    QLabel* label1_ = nullptr;
};
