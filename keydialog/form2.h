// SPDX-License-Identifier: MIT
#pragma once

#include <QDialog>

// The key selection dialog: an on-screen keyboard. It writes its answer into
// `selectedKeyCode` as it closes: a KeyCode, 0 for "Not Used", -1 when cancelled.
class Form2 final : public QDialog {
    Q_OBJECT
public:
    explicit Form2(float& selectedKeyCode, float horizontalScreenRatio, QWidget* parent = nullptr);

private:
    float& selectedKeyCode_;
    float horizontalScreenRatio_;
};
