// SPDX-License-Identifier: MIT
#pragma once

#include <QWidget>

namespace vpe::editor {

// A row label cell (LabelI, RLabelI): its Tag holds the entry's plain name, drawn at (1, 1) on
// every paint, followed by the user's label when there is one; a label too long for the column
// is cut with an ellipsis and shown whole in the tooltip.
class RowLabel final : public QWidget {
    Q_OBJECT
public:
    explicit RowLabel(QWidget* parent = nullptr);

    const QString& Tag() const { return tag_; }
    void SetTag(const QString& text);
    const QString& UserLabel() const { return userLabel_; }
    void SetUserLabel(const QString& label);
    // What the cell shows before any cutting: "Input7" or "Input7 — P1 Up".
    QString FullText() const;
    // Marked in the selection colours, as the input tester marks the rows a press matches.
    bool Highlighted() const { return highlighted_; }
    void SetHighlighted(bool on);

signals:
    // A double-click asks for the label to be edited.
    void editRequested();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    QString tag_;
    QString userLabel_;
    bool highlighted_ = false;
};

}  // namespace vpe::editor
