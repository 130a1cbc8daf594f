// SPDX-License-Identifier: MIT
#pragma once

#include <QDialog>

// The About box; each opening starts from its design state.
class Form3 final : public QDialog {
    Q_OBJECT
public:
    explicit Form3(QWidget* parent = nullptr);
};
