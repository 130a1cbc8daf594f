// SPDX-License-Identifier: MIT
#pragma once

#include <QPixmap>
#include <QPoint>
#include <QRect>
#include <QRectF>
#include <QString>
#include <QWidget>

#include <array>

namespace vpe::editor {

// Where DrawBanner puts things for a banner h pixels high; coordinates already rounded to
// whole pixels (halves to even), font sizes in points.
struct BannerLayout {
    struct Text {
        QString text;
        double pointSize = 0.0;
        QPoint topLeft;  // top of the text's line box, not its baseline
    };
    std::array<Text, 3> texts;
    QRectF logo;  // the exact square, side 0.8 * h
    QRect logoPixels;  // the same square with its corners rounded
};

[[nodiscard]] BannerLayout LayoutBanner(int h);

// The banner across the top of the main window: logo and three texts scaled to
// its height, drawn afresh on every resize and kept until the next one.
class Banner final : public QWidget {
    Q_OBJECT
public:
    explicit Banner(QWidget* parent = nullptr);

    void DrawBanner();

    // The stored drawing that paint events copy; made afresh for the size of the last
    // resize, at the first paint or look after it, so that the resizes of start-up cost one drawing.
    [[nodiscard]] const QPixmap& Drawing() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void Render() const;

    mutable QPixmap drawing_;
    mutable bool stale_ = false;
};

}  // namespace vpe::editor
