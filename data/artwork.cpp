// SPDX-License-Identifier: MIT
#include "data/artwork.h"

#include <QPainter>
#include <QPixmap>
#include <QRectF>
#include <QSvgRenderer>

#include <array>

namespace vpe {

namespace {

// Compiled in from data/velmorpe.svg, the same file the desktop entry uses.
constexpr auto kLogoResource = ":/velmorpe/velmorpe.svg";

} // namespace

void PaintLogo(QPainter& painter, const QRectF& square)
{
    if (square.width() <= 0.0 || square.height() <= 0.0)
        return;
    QSvgRenderer renderer(QString::fromLatin1(kLogoResource));
    renderer.setAspectRatioMode(Qt::IgnoreAspectRatio);
    renderer.render(&painter, square);
}

QIcon AppIcon()
{
    // Rendered sizes rather than the SVG icon engine, which is a plugin that may be missing.
    constexpr std::array kSizes{16, 24, 32, 48, 64, 128, 256};
    QSvgRenderer renderer(QString::fromLatin1(kLogoResource));
    QIcon icon;
    if (!renderer.isValid())
        return icon;
    for (const int side : kSizes) {
        QPixmap pixmap(side, side);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        renderer.render(&painter, QRectF(0, 0, side, side));
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

}  // namespace vpe
