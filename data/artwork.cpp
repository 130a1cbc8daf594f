// SPDX-License-Identifier: MIT
#include "data/artwork.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QRectF>

#include <array>
#include <span>

namespace vpe {

namespace {

// data/velmorpe.svg drawn with the painter alone, so that no platform needs Qt SVG; the
// drawing is in the file's 128 x 128 units, and a test holds the two together.
constexpr qreal kLogoUnits = 128.0;

void PaintLogoUnits(QPainter& painter)
{
    const QColor navy(0x16, 0x3a, 0x63);
    const QColor orange(0xf0, 0x8a, 0x24);
    painter.setPen(Qt::NoPen);
    // Key body and its raised top, seen slightly from the front.
    painter.setBrush(navy);
    painter.drawRoundedRect(QRectF(6, 18, 94, 94), 16, 16);
    painter.setBrush(QColor(0x2e, 0x6d, 0xb0));
    painter.drawRoundedRect(QRectF(17, 21, 72, 70), 11, 11);
    painter.setBrush(QColor(0x4f, 0x8f, 0xd1));
    painter.drawRoundedRect(QRectF(23, 26, 60, 20), 8, 8);

    // Circuit trace from the key's contact out to two pads.
    QPainterPath trace;
    trace.moveTo(53, 62);
    trace.lineTo(78, 62);
    trace.lineTo(94, 46);
    trace.lineTo(112, 46);
    trace.moveTo(53, 62);
    trace.lineTo(53, 78);
    trace.lineTo(69, 94);
    trace.lineTo(86, 94);
    trace.lineTo(96, 104);
    trace.lineTo(112, 104);
    painter.strokePath(trace, QPen(orange, 7, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));

    const auto circle = [&painter](qreal x, qreal y, qreal r, const QColor& colour) {
        painter.setBrush(colour);
        painter.drawEllipse(QPointF(x, y), r, r);
    };
    circle(53, 62, 11, orange);
    circle(53, 62, 4.5, navy);
    for (const qreal y : {46.0, 104.0}) {
        circle(114, y, 8, orange);
        circle(114, y, 3.5, Qt::white);
    }
}

}  // namespace

void PaintLogo(QPainter& painter, const QRectF& square)
{
    if (square.width() <= 0.0 || square.height() <= 0.0)
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(square.topLeft());
    painter.scale(square.width() / kLogoUnits, square.height() / kLogoUnits);
    PaintLogoUnits(painter);
    painter.restore();
}

namespace {

// Painted at each size rather than scaled from one, so that small icons stay sharp.
QIcon LogoIcon(std::span<const int> sizes)
{
    QIcon icon;
    for (const int side : sizes) {
        QPixmap pixmap(side, side);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        PaintLogo(painter, QRectF(0, 0, side, side));
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

}  // namespace

QIcon AppIcon()
{
    constexpr std::array kSizes{16, 24, 32, 48, 64, 128, 256};
    return LogoIcon(kSizes);
}

QIcon DialogIcon()
{
    constexpr std::array kSizes{16, 24, 32, 48, 64};
    return LogoIcon(kSizes);
}

}  // namespace vpe
