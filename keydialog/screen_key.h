// SPDX-License-Identifier: MIT
#pragma once

#include <QPointF>
#include <QPushButton>

namespace vpe {

// One key of the on-screen keyboard. Unlike a plain push button it reports presses and
// releases of every mouse button, and says when a release has been fully handled (after
// any click it caused), so the dialog can take the focus back without cancelling the click.
class ScreenKey final : public QPushButton {
    Q_OBJECT
public:
    explicit ScreenKey(const QString& caption, QWidget* parent = nullptr);

signals:
    void mousePressing();
    void mouseReleasing(QPointF globalPos);
    void mouseReleased();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
};

}  // namespace vpe
