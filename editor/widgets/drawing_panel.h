// SPDX-License-Identifier: MIT
#pragma once

#include <QLine>
#include <QList>
#include <QWidget>

namespace vpe::editor {

// A panel that keeps the lines drawn on it (the grids' lines) and paints them again on
// every repaint. Drawing a line it already holds changes nothing.
class DrawingPanel final : public QWidget {
    Q_OBJECT
public:
    explicit DrawingPanel(QWidget* parent = nullptr);

    void DrawLine(const QLine& line);
    // Forgets every line, as before the rows are placed again.
    void ClearLines();
    const QList<QLine>& Lines() const { return lines_; }

    // Grey (170, 170, 170) of the grid lines.
    static QColor GridColor();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QList<QLine> lines_;
};

}  // namespace vpe::editor
