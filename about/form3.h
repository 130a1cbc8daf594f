// SPDX-License-Identifier: MIT
#pragma once

#include <QDialog>

class QFrame;
class QLabel;
class QPushButton;
class LogoBox;

// The About box. Create one for each opening and show it with exec(), so that every opening
// starts from its design state; OK and the close box both close it.
class Form3 final : public QDialog {
    Q_OBJECT
public:
    explicit Form3(QWidget* parent = nullptr);

private:
    void Command1_Click();

    LogoBox* Picture1 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QFrame* Frame1 = nullptr;
    QLabel* Label4 = nullptr;
    QPushButton* Command1 = nullptr;
};
