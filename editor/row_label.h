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

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString tag_;
};

}  // namespace vpe::editor
