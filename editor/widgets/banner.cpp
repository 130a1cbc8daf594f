// SPDX-License-Identifier: MIT
#include "editor/widgets/banner.h"

#include "data/artwork.h"
#include "ui/control_names.h"
#include "ui/fonts.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <utility>

namespace vpe::editor {

namespace {

// std::nearbyint in the default rounding mode sends halves to the even neighbour.
int RoundHalfEven(double value) { return static_cast<int>(std::nearbyint(value)); }

// Bounds the stored drawing (about 80 MB) whatever size the window manager hands us;
// anything beyond it is left unpainted.
constexpr int kMaxDeviceSide = 8192;

}  // namespace

BannerLayout LayoutBanner(int h)
{
    const double height = h;
    const int x = RoundHalfEven(height);
    BannerLayout layout;
    layout.texts = {{
        {"ORVANE", height / 4.5, {x, RoundHalfEven(height / 10.0)}},
        {"ELECTRONICS", height / 5.5, {x, RoundHalfEven(height / 2.3)}},
        {"VELMOR-PE Configuration Program", height / 13.0, {x, RoundHalfEven(height / 1.3)}},
    }};
    const double corner = height / 10.0;
    const double side = 0.8 * height;
    layout.logo = QRectF(corner, corner, side, side);
    const int left = RoundHalfEven(corner);
    const int right = RoundHalfEven(corner + side);
    layout.logoPixels = QRect(left, left, right - left, right - left);
    return layout;
}

Banner::Banner(QWidget* parent) : QWidget(parent)
{
    setObjectName(QString::fromLatin1(names::kBanner));
    // What the picture says, for a screen reader.
    setAccessibleName(QStringLiteral("Orvane Electronics, VELMOR-PE Configuration Program"));
    QFont verdana;
    verdana.setFamilies(VerdanaFamilies());
    verdana.setBold(true);
    setFont(verdana);
}

void Banner::DrawBanner()
{
    Render();
    update();
}

const QPixmap& Banner::Drawing() const
{
    if (stale_)
        Render();
    return drawing_;
}

void Banner::Render() const
{
    stale_ = false;
    const int h = height();
    if (h < 1 || width() < 1) {
        drawing_ = QPixmap();
        return;
    }
    const qreal ratio = devicePixelRatioF();
    const QSize deviceSize(std::min(static_cast<int>(std::ceil(width() * ratio)), kMaxDeviceSide),
                           std::min(static_cast<int>(std::ceil(h * ratio)), kMaxDeviceSide));
    QPixmap drawing(deviceSize);
    drawing.setDevicePixelRatio(ratio);
    drawing.fill(palette().color(backgroundRole()));

    QPainter painter(&drawing);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    painter.setPen(palette().color(foregroundRole()));
    // Points become pixels at this window's dpi, even if the pixmap reports another one.
    const double dpiScale = static_cast<double>(logicalDpiY()) / drawing.logicalDpiY();
    const BannerLayout layout = LayoutBanner(h);
    for (const BannerLayout::Text& line : layout.texts) {
        QFont lineFont = font();
        lineFont.setPointSizeF(line.pointSize * dpiScale);
        painter.setFont(lineFont);
        const QFontMetricsF metrics(painter.font(), &drawing);
        painter.drawText(QPointF(line.topLeft.x(), line.topLeft.y() + metrics.ascent()), line.text);
    }
    PaintLogo(painter, QRectF(layout.logoPixels));
    painter.end();

    drawing_ = std::move(drawing);
}

void Banner::resizeEvent(QResizeEvent*)
{
    stale_ = true;
    update();
}

void Banner::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawPixmap(0, 0, Drawing());
}

}  // namespace vpe::editor
