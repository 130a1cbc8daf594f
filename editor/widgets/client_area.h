// SPDX-License-Identifier: MIT
#pragma once

#include <QWidget>
#include <functional>

namespace vpe::editor {

// The main window's client area: absolute placement, a grey top line, and the layout
// rules run on every resize.
class ClientArea final : public QWidget {
    Q_OBJECT
public:
    ClientArea(std::function<void()> onResize, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    std::function<void()> onResize_;
};

}  // namespace vpe::editor
