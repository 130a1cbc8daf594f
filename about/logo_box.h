// SPDX-License-Identifier: MIT
#pragma once

#include <QWidget>

namespace vpe {

// A picture box that shows our logo filling its whole area.
class LogoBox final : public QWidget {
    Q_OBJECT
public:
    explicit LogoBox(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace vpe
