// SPDX-License-Identifier: MIT
#pragma once

#include <QWidget>

namespace vpe::editor {

// A row label cell (LabelI, RLabelI): its Tag holds the text, drawn at (1, 1) on every paint.
class RowLabel final : public QWidget {
    Q_OBJECT
public:
    explicit RowLabel(QWidget* parent = nullptr);

    const QString& Tag() const { return tag_; }
    void SetTag(const QString& text);
    // Marked in the selection colours, as the input tester marks the rows a press matches.
    bool Highlighted() const { return highlighted_; }
    void SetHighlighted(bool on);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString tag_;
    bool highlighted_ = false;
};

}  // namespace vpe::editor
