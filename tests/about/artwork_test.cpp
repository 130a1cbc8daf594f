// SPDX-License-Identifier: MIT
#include "data/artwork.h"

#include <algorithm>
#include <cstdlib>
#include <functional>

#include <QImage>
#include <QPainter>
#include <QtTest>
#ifdef VELMORPE_TEST_SVG_SOURCE
#include <QSvgRenderer>
#endif

using namespace vpe;  // NOLINT(google-build-using-namespace)

namespace {

int OpaquePixels(const QImage& image, const QRect& area)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            count += qAlpha(image.pixel(x, y)) > 0 ? 1 : 0;
    return count;
}

}  // namespace

class ArtworkTest final : public QObject {
    Q_OBJECT
private slots:
    void logoFillsItsSquareOnly_data();
    void logoFillsItsSquareOnly();
    void logoIgnoresEmptySquare();
    void iconHasSharpSizes_data();
    void iconHasSharpSizes();
#ifdef VELMORPE_TEST_SVG_SOURCE
    void logoMatchesItsSvgSource_data();
    void logoMatchesItsSvgSource();
#endif
};

void ArtworkTest::logoFillsItsSquareOnly_data()
{
    QTest::addColumn<int>("side");
    QTest::newRow("icon 16") << 16;
    QTest::newRow("about box 120") << 120;
    QTest::newRow("small banner 9") << 9;
    QTest::newRow("large banner 900") << 900;
}

void ArtworkTest::logoFillsItsSquareOnly()
{
    QFETCH(int, side);
    // A margin round the square shows any paint that escapes it.
    const int margin = 7;
    QImage image(side + 2 * margin, side + 2 * margin, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    PaintLogo(painter, QRectF(margin, margin, side, side));
    painter.end();

    const QRect square(margin, margin, side, side);
    QVERIFY2(OpaquePixels(image, square) > side * side / 3, "the logo covers little of its square");
    QCOMPARE(OpaquePixels(image, image.rect()), OpaquePixels(image, square));
}

void ArtworkTest::logoIgnoresEmptySquare()
{
    QImage image(20, 20, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    PaintLogo(painter, QRectF(5, 5, 0, 0));
    PaintLogo(painter, QRectF(5, 5, -4, -4));
    painter.end();
    QCOMPARE(OpaquePixels(image, image.rect()), 0);
}

void ArtworkTest::iconHasSharpSizes_data()
{
    QTest::addColumn<QIcon>("icon");
    QTest::addColumn<int>("largest");
    QTest::newRow("main window") << AppIcon() << 256;
    // A dialog is made for each use, and the window system takes its icon's pixels each time.
    QTest::newRow("dialog") << DialogIcon() << 64;
}

void ArtworkTest::iconHasSharpSizes()
{
    QFETCH(QIcon, icon);
    QFETCH(int, largest);
    QVERIFY(!icon.isNull());
    const QList<QSize> sizes = icon.availableSizes();
    QCOMPARE(std::ranges::max(sizes, {}, &QSize::width), QSize(largest, largest));
    for (const int side : {16, 32, 48, largest}) {
        QVERIFY2(sizes.contains(QSize(side, side)), qPrintable(QString::number(side)));
        const QImage image = icon.pixmap(QSize(side, side), 1.0).toImage();
        QCOMPARE(image.size(), QSize(side, side));
        QVERIFY(OpaquePixels(image, image.rect()) > side * side / 3);
    }
}

#ifdef VELMORPE_TEST_SVG_SOURCE
void ArtworkTest::logoMatchesItsSvgSource_data()
{
    QTest::addColumn<int>("side");
    QTest::newRow("icon 32") << 32;
    QTest::newRow("source size 128") << 128;
    QTest::newRow("large 400") << 400;
}

// The painted logo and the file the desktop shows must not drift apart.
void ArtworkTest::logoMatchesItsSvgSource()
{
    QFETCH(int, side);
    const auto render = [side](const std::function<void(QPainter&)>& paint) {
        QImage image(side, side, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        paint(painter);
        painter.end();
        return image;
    };
    QSvgRenderer svg(QStringLiteral(VELMORPE_TEST_SVG_SOURCE));
    QVERIFY(svg.isValid());
    const QImage fromSvg = render([&](QPainter& painter) { svg.render(&painter, QRectF(0, 0, side, side)); });
    const QImage painted = render([&](QPainter& painter) { PaintLogo(painter, QRectF(0, 0, side, side)); });

    // Edges may be smoothed a little differently; any shape or colour out of place is not.
    int differing = 0;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const QRgb a = fromSvg.pixel(x, y);
            const QRgb b = painted.pixel(x, y);
            const int worst = std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                        std::abs(qBlue(a) - qBlue(b)), std::abs(qAlpha(a) - qAlpha(b))});
            differing += worst > 12 ? 1 : 0;
        }
    QVERIFY2(differing <= side * side / 200, qPrintable(QStringLiteral("%1 pixels differ").arg(differing)));
}
#endif

QTEST_MAIN(ArtworkTest)
#include "artwork_test.moc"
