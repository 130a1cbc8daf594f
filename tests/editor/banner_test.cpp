// SPDX-License-Identifier: MIT
#include "editor/widgets/banner.h"

#include <QFontMetricsF>
#include <QImage>
#include <QAccessible>
#include <QtTest>

#include <cmath>

using namespace vpe::editor;  // NOLINT(google-build-using-namespace)

namespace {

// A banner shown on its own, with colours that tell text, logo and background apart.
struct ShownBanner {
    // Declared before the banner because the banner's initializer uses it as parent. As the parent
    // it also deletes the banner, so nothing else may.
    QWidget host;
    Banner* banner = new Banner(&host);

    // The host is 20 pixels larger each way, which leaves a margin of 10 around the banner. The
    // colours are set before the geometry because the banner draws when it is resized, and a later
    // palette would not reach that drawing.
    explicit ShownBanner(QSize size)
    {
        QPalette colours = banner->palette();
        colours.setColor(QPalette::Window, Qt::white);
        colours.setColor(QPalette::WindowText, QColor(255, 0, 0));
        banner->setPalette(colours);
        host.resize(size + QSize(20, 20));
        banner->setGeometry(QRect(QPoint(10, 10), size));
        host.show();
    }
};

// Rows of the drawing between x0 and x1 that hold pure text colour; -1 when none.
int FirstRowWithText(const QImage& image, int x0, int x1)
{
    // Counts exact red only, so the blended pixels at the edges of smoothed letters are passed
    // over. Coordinates are device pixels, and x1 itself is left out.
    for (int y = 0; y < image.height(); ++y)
        for (int x = x0; x < x1; ++x)
            if (image.pixel(x, y) == qRgb(255, 0, 0))
                return y;
    return -1;
}

// Rounds up, so a fractional scale leaves no uncovered edge: 454 x 141 at 1.5 gives 681 x 212,
// from 211.5.
QSize DeviceSize(const QWidget& widget)
{
    const qreal ratio = widget.devicePixelRatioF();
    return {int(std::ceil(widget.width() * ratio)), int(std::ceil(widget.height() * ratio))};
}

}  // namespace

class BannerTest final : public QObject {
    Q_OBJECT
private slots:
    void layout_data();
    void layout();
    void drawsOnResizeOnly();
    void paintsTheStoredDrawing();
    void textTopsSitAtTheirRows();
    void textsFitAtCommonWidths_data();
    void textsFitAtCommonWidths();
    void degenerateSizes();
};

void BannerTest::layout_data()
{
    QTest::addColumn<int>("h");
    QTest::addColumn<QList<double>>("points");
    QTest::addColumn<QList<int>>("rows");
    QTest::addColumn<QRectF>("logo");
    // The logo's square with its edges rounded to whole pixels. At height 141 the edges 14.1 and
    // 126.9 become 14 and 127, so the side is 113.
    QTest::addColumn<QRect>("logoPixels");
    QTest::newRow("design height") << 141 << QList<double>{31.3, 25.6, 10.8} << QList<int>{14, 61, 108}
                                   << QRectF(14.1, 14.1, 112.8, 112.8) << QRect(14, 14, 113, 113);
    // h / 10 = 2.5 and 0.9 h = 22.5 both go down to the even neighbour...
    QTest::newRow("halves down") << 25 << QList<double>{5.6, 4.5, 1.9} << QList<int>{2, 11, 19}
                                 << QRectF(2.5, 2.5, 20, 20) << QRect(2, 2, 20, 20);
    // ...3.5 and 31.5 go up.
    QTest::newRow("halves up") << 35 << QList<double>{7.8, 6.4, 2.7} << QList<int>{4, 15, 27}
                               << QRectF(3.5, 3.5, 28, 28) << QRect(4, 4, 28, 28);
    QTest::newRow("one pixel") << 1 << QList<double>{0.2, 0.2, 0.1} << QList<int>{0, 0, 1} << QRectF(0.1, 0.1, 0.8, 0.8)
                               << QRect(0, 0, 1, 1);
    QTest::newRow("full hd editor") << 472 << QList<double>{104.9, 85.8, 36.3} << QList<int>{47, 205, 363}
                                    << QRectF(47.2, 47.2, 377.6, 377.6) << QRect(47, 47, 378, 378);
}

void BannerTest::layout()
{
    QFETCH(int, h);
    QFETCH(QList<double>, points);
    QFETCH(QList<int>, rows);
    QFETCH(QRectF, logo);
    QFETCH(QRect, logoPixels);

    // The layout depends on the height alone. The banner's width plays no part, which is why
    // textsFitAtCommonWidths has to check it separately.
    const BannerLayout layout = LayoutBanner(h);
    const QStringList texts{"ORVANE", "ELECTRONICS", "VELMOR-PE Configuration Program"};
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(layout.texts[i].text, texts[i]);
        // The table gives point sizes to one decimal, so half of that last digit is the tolerance.
        QVERIFY2(qAbs(layout.texts[i].pointSize - points[i]) < 0.05,
                 qPrintable(QString::number(layout.texts[i].pointSize)));
        // The texts start at column h, just past the square of side h that holds the logo.
        QCOMPARE(layout.texts[i].topLeft, QPoint(h, rows[i]));
    }
    // qFuzzyCompare compares relative to the values and is no use against zero. The logo values in
    // the table are all above zero, and a new row must keep to that.
    QVERIFY(qFuzzyCompare(layout.logo.x(), logo.x()));
    QVERIFY(qFuzzyCompare(layout.logo.y(), logo.y()));
    QVERIFY(qFuzzyCompare(layout.logo.width(), logo.width()));
    QVERIFY(qFuzzyCompare(layout.logo.height(), logo.height()));
    QCOMPARE(layout.logoPixels, logoPixels);
}

void BannerTest::drawsOnResizeOnly()
{
    ShownBanner shown(QSize(454, 141));
    QVERIFY(QTest::qWaitForWindowExposed(&shown.host));
    Banner& banner = *shown.banner;
    QCOMPARE(banner.Drawing().size(), DeviceSize(banner));
    // The cache key changes when a pixmap's content is replaced or altered, so an equal key later
    // means that nothing was drawn again.
    const qint64 first = banner.Drawing().cacheKey();

    // None of these steps may draw anew: an immediate paint, a queued one that processEvents
    // delivers, a move, and a resize to the size the banner already has.
    banner.repaint();
    banner.update();
    QCoreApplication::processEvents();
    banner.move(30, 30);
    banner.resize(454, 141);
    QCoreApplication::processEvents();
    QCOMPARE(banner.Drawing().cacheKey(), first);

    banner.resize(600, 186);
    // Read straight after the resize with no event processing in between, so the new drawing has
    // to be ready by the time resize() returns.
    QCOMPARE(banner.Drawing().size(), DeviceSize(banner));
    QVERIFY(banner.Drawing().cacheKey() != first);
    // Drawn text is no text to a screen reader: the banner says it in its name.
    const QAccessibleInterface* spoken = QAccessible::queryAccessibleInterface(&banner);
    QVERIFY(spoken != nullptr);
    QCOMPARE(spoken->text(QAccessible::Name), QStringLiteral("Orvane Electronics, VELMOR-PE Configuration Program"));
}

void BannerTest::paintsTheStoredDrawing()
{
    ShownBanner shown(QSize(454, 141));
    QVERIFY(QTest::qWaitForWindowExposed(&shown.host));
    Banner& banner = *shown.banner;
    if (banner.devicePixelRatioF() != 1.0)
        QSKIP("compares pixels one to one");
    // Both images are brought to the same format without alpha, so the comparison is about colours
    // and not about how each pixmap is stored.
    const QImage stored = banner.Drawing().toImage().convertToFormat(QImage::Format_RGB32);

    // Paint-time changes must not show: the drawing stays as it was made at the last resize.
    QPalette colours = banner.palette();
    colours.setColor(QPalette::WindowText, Qt::blue);
    banner.setPalette(colours);
    const QImage painted = banner.grab().toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(painted, stored);

    // The logo lies in its square, left of the texts.
    const QRect logo = LayoutBanner(141).logoPixels;
    QVERIFY(stored.pixel(logo.center()) != qRgb(255, 255, 255));
    // Three pixels past the logo is column 129: its right edge is 14 + 113 - 1 = 126. That is
    // still left of the texts, which start at 141, so plain background is expected.
    QCOMPARE(stored.pixel(logo.right() + 3, logo.center().y()), qRgb(255, 255, 255));
}

void BannerTest::textTopsSitAtTheirRows()
{
    // Twice the design size of 454 x 141, which gives larger letters and so more pixels of pure
    // text colour to find.
    const int h = 282;
    ShownBanner shown(QSize(908, h));
    QVERIFY(QTest::qWaitForWindowExposed(&shown.host));
    const QImage image = shown.banner->Drawing().toImage();
    const qreal ratio = shown.banner->devicePixelRatioF();
    const BannerLayout layout = LayoutBanner(h);

    // The image is in device pixels and the layout in logical ones, so the column is scaled before
    // the search and the row found is scaled back below. No text colour may appear in the logo's
    // part.
    QCOMPARE(FirstRowWithText(image, 0, int(h * ratio)), -1);
    const int deviceTop = FirstRowWithText(image, int(h * ratio), image.width());
    QVERIFY(deviceTop >= 0);
    const int top = int(deviceTop / ratio);
    // The line box starts at its row; the capitals start a little lower, never higher.
    const int row = layout.texts[0].topLeft.y();
    QVERIFY2(top >= row && top < row + h / 10, qPrintable(QString::number(top)));
}

void BannerTest::textsFitAtCommonWidths_data()
{
    QTest::addColumn<int>("width");
    QTest::newRow("design") << 454;
    QTest::newRow("1280 x 800 editor") << 880;
    QTest::newRow("1920 x 1080 editor") << 1520;
}

void BannerTest::textsFitAtCommonWidths()
{
    QFETCH(int, width);
    // Keeps the design's proportions and cuts off the fraction: 880 gives 273, and 1520 gives 472,
    // the height of the "full hd editor" layout row.
    const int h = width * 141 / 454;
    // Not shown, as only its font and resolution are needed. The metrics are taken for this widget
    // because a size in points becomes pixels through the device's resolution.
    Banner banner;
    banner.resize(width, h);
    for (const BannerLayout::Text& line : LayoutBanner(h).texts) {
        QFont font = banner.font();
        font.setPointSizeF(line.pointSize);
        const double right = line.topLeft.x() + QFontMetricsF(font, &banner).horizontalAdvance(line.text);
        QVERIFY2(right <= width, qPrintable(QString("%1 ends at %2 of %3").arg(line.text).arg(right).arg(width)));
    }
}

// A tiny banner still gets a drawing, while a size with no area leaves a null pixmap instead of an
// old one.
void BannerTest::degenerateSizes()
{
    ShownBanner shown(QSize(40, 12));
    QVERIFY(QTest::qWaitForWindowExposed(&shown.host));
    Banner& banner = *shown.banner;
    QVERIFY(!banner.Drawing().isNull());

    banner.resize(40, 0);
    QVERIFY(banner.Drawing().isNull());
    banner.resize(0, 0);
    QVERIFY(banner.Drawing().isNull());

    // At four bytes a pixel a full drawing of this size would take about 50 GB. The drawing must
    // therefore be capped at 8192 each way, yet still exist.
    banner.resize(200000, 62000);
    QVERIFY(!banner.Drawing().isNull());
    QVERIFY(banner.Drawing().width() <= 8192);
    QVERIFY(banner.Drawing().height() <= 8192);
}

QTEST_MAIN(BannerTest)
#include "banner_test.moc"
