// SPDX-License-Identifier: MIT
#include "keydialog/form2.h"

Form2::Form2(float& selectedKeyCode, float horizontalScreenRatio, QWidget* parent)
    : QDialog(parent), selectedKeyCode_(selectedKeyCode), horizontalScreenRatio_(horizontalScreenRatio)
{
    setWindowTitle("Key Selection");
    selectedKeyCode_ = -1;
}
