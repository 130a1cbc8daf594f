// SPDX-License-Identifier: MIT
#pragma once

#include <QDialog>

class QFrame;
class QLabel;
class QPushButton;

namespace vpe {

class LogoBox;

// The About box. Create one for each opening and show it with exec(), so that every opening
// starts from its design state; OK and the close box both close it.
class AboutDialog final : public QDialog {
    Q_OBJECT
public:
    explicit AboutDialog(QWidget* parent = nullptr);

private:
    LogoBox* logo_ = nullptr;
    QLabel* companyLabel_ = nullptr;
    QLabel* programLabel_ = nullptr;
    QLabel* versionLabel_ = nullptr;
    QFrame* rule_ = nullptr;
    QLabel* licenceLabel_ = nullptr;
    QPushButton* okButton_ = nullptr;
};

}  // namespace vpe
