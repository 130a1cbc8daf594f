// SPDX-License-Identifier: MIT
#pragma once

#include <QFrame>

namespace vpe::editor {

// A panel with a sunken single border, as the grids sit in. Children go into Inside(), whose
// origin is the inside of the border, so that they are clipped by it.
class BorderPanel final : public QFrame {
    Q_OBJECT
public:
    // Width of the border on each side, in pixels.
    static constexpr int kBorderWidth = 2;

    explicit BorderPanel(QWidget* parent = nullptr);

    QWidget* Inside() const { return client_; }

signals:
    void Resized();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* client_;
};

}  // namespace vpe::editor
