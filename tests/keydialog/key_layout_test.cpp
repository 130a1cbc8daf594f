// SPDX-License-Identifier: MIT
#include <QTest>

#include <string>
#include <vector>

#include "core/key_codes.h"
#include "keydialog/key_layout.h"

using namespace vpe;  // NOLINT(google-build-using-namespace)

using vpe::KeyPlaceAt;
using vpe::PixelRect;
using vpe::ToPixels;

class KeyLayoutTest final : public QObject {
    Q_OBJECT
private slots:
    void textSizeOfWorkedExample_data();
    void textSizeOfWorkedExample();
    void singleCharacterKeysGetHalfTheRowHeight_data();
    void singleCharacterKeysGetHalfTheRowHeight();
    void tinyClientNeverGoesBelowOnePoint_data();
    void tinyClientNeverGoesBelowOnePoint();
    void heldKeyHasNoSizeOfItsOwn();
    void mainBlockRowsTileToColumnFifteen_data();
    void mainBlockRowsTileToColumnFifteen();
    void tallAndWideKeypadKeys_data();
    void tallAndWideKeypadKeys();
    void keysNeverOverlapAndStayInside_data();
    void keysNeverOverlapAndStayInside();
    void dialogSpansScreenCentredVertically_data();
    void dialogSpansScreenCentredVertically();
    void mouseOutlineHangsUnderTheLabel();
    void keyboardAreaLeavesAMarginAllRound_data();
    void keyboardAreaLeavesAMarginAllRound();
    void arrowsFindTheNeighbourKey_data();
    void arrowsFindTheNeighbourKey();
    void arrowsReachEveryKey();
};

void KeyLayoutTest::textSizeOfWorkedExample_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<double>("expected");
    QTest::newRow("A") << 59 << 35.0;
    QTest::newRow("F1") << 1 << 17.5;
    QTest::newRow("Esc") << 0 << 17.5;
    QTest::newRow("Rght") << 101 << 13.125;
    QTest::newRow("&&7 counts three characters") << 23 << 17.5;
    QTest::newRow("LCtrl") << 91 << 13.125;
    QTest::newRow("Bksp") << 29 << 26.25;
    QTest::newRow("LShift") << 74 << 21.875;
    QTest::newRow("Space shrinks instead of growing") << 94 << 37.9167;
    QTest::newRow("keypad 0 is halved") << 102 << 35.0;
    QTest::newRow("mouse L") << 104 << 35.0;
    QTest::newRow("Not Used") << 107 << 32.8125;
    QTest::newRow("Cancel") << 108 << 43.75;
}

void KeyLayoutTest::textSizeOfWorkedExample()
{
    QFETCH(int, index);
    QFETCH(double, expected);
    const std::optional<double> size = vpe::KeyTextPointSize(index, vpe::KeyCap(index), 1890, 560);
    QVERIFY(size.has_value());
    QVERIFY2(qAbs(*size - expected) < 1e-3, qPrintable(QStringLiteral("got %1, want %2").arg(*size).arg(expected)));
}

void KeyLayoutTest::singleCharacterKeysGetHalfTheRowHeight_data()
{
    QTest::addColumn<int>("clientWidth");
    QTest::addColumn<int>("clientHeight");
    QTest::newRow("1280 screen") << 1280 << 379;
    QTest::newRow("odd sizes") << 1001 << 277;
}

void KeyLayoutTest::singleCharacterKeysGetHalfTheRowHeight()
{
    QFETCH(int, clientWidth);
    QFETCH(int, clientHeight);
    const double halfRow = clientHeight / 8.0 / 2.0;
    int checked = 0;
    for (int i = 0; i < vpe::kDialogKeyCount; ++i) {
        if (vpe::KeyCap(i).size() != 1) {
            continue;
        }
        const auto size = vpe::KeyTextPointSize(i, vpe::KeyCap(i), clientWidth, clientHeight);
        QVERIFY(size.has_value());
        QVERIFY2(qAbs(*size - halfRow) < 1e-3, qPrintable(QStringLiteral("key %1").arg(i)));
        ++checked;
    }
    // 26 letters, 15 keypad caps (keypad "0" included) and the three mouse keys.
    QCOMPARE(checked, 26 + 15 + 3);
}

void KeyLayoutTest::tinyClientNeverGoesBelowOnePoint_data()
{
    QTest::addColumn<int>("clientWidth");
    QTest::addColumn<int>("clientHeight");
    QTest::newRow("27x8") << 27 << 8;
    QTest::newRow("100x10") << 100 << 10;
    QTest::newRow("1x1") << 1 << 1;
    QTest::newRow("no area") << 0 << 0;
}

void KeyLayoutTest::tinyClientNeverGoesBelowOnePoint()
{
    QFETCH(int, clientWidth);
    QFETCH(int, clientHeight);
    for (int i = 0; i < vpe::kDialogKeyCount; ++i) {
        const auto size = vpe::KeyTextPointSize(i, vpe::KeyCap(i), clientWidth, clientHeight);
        QVERIFY(size.has_value());
        QVERIFY2(*size >= 1.0, qPrintable(QStringLiteral("key %1: %2").arg(i).arg(*size)));
    }
}

void KeyLayoutTest::heldKeyHasNoSizeOfItsOwn() { QVERIFY(!vpe::KeyTextPointSize(59, "", 1890, 560).has_value()); }

void KeyLayoutTest::mainBlockRowsTileToColumnFifteen_data()
{
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("last");
    QTest::addColumn<int>("clientWidth");
    QTest::addColumn<int>("clientHeight");
    const struct {
        const char* name;
        int first;
        int last;
    } rows[] = {{"number row to Bksp", 16, 29},
                {"Tab to backslash", 37, 50},
                {"Caps to Enter", 58, 70},
                {"LShift to RShift", 74, 85},
                {"LCtrl to RCtrl", 91, 98}};
    for (const auto& row : rows) {
        QTest::addRow("%s, 1890x560", row.name) << row.first << row.last << 1890 << 560;
        QTest::addRow("%s, 1277x373", row.name) << row.first << row.last << 1277 << 373;
    }
}

// Neighbours meet without gap or overlap, the row starts at the left edge and its last key
// ends where column 15 begins.
void KeyLayoutTest::mainBlockRowsTileToColumnFifteen()
{
    QFETCH(int, first);
    QFETCH(int, last);
    QFETCH(int, clientWidth);
    QFETCH(int, clientHeight);
    const PixelRect column15 = ToPixels({15, 0, 1, 1}, clientWidth, clientHeight);
    QCOMPARE(ToPixels(KeyPlaceAt(first), clientWidth, clientHeight).left, 0);
    for (int i = first; i < last; ++i) {
        const PixelRect key = ToPixels(KeyPlaceAt(i), clientWidth, clientHeight);
        const PixelRect next = ToPixels(KeyPlaceAt(i + 1), clientWidth, clientHeight);
        QCOMPARE(next.left, key.Right());
        QCOMPARE(next.top, key.top);
        QCOMPARE(next.height, key.height);
    }
    QCOMPARE(ToPixels(KeyPlaceAt(last), clientWidth, clientHeight).Right(), column15.left);
}

void KeyLayoutTest::tallAndWideKeypadKeys_data()
{
    QTest::addColumn<int>("clientWidth");
    QTest::addColumn<int>("clientHeight");
    QTest::newRow("1890x560") << 1890 << 560;
    QTest::newRow("1280x379") << 1280 << 379;
}

void KeyLayoutTest::tallAndWideKeypadKeys()
{
    QFETCH(int, clientWidth);
    QFETCH(int, clientHeight);
    auto at = [&](int index) { return ToPixels(KeyPlaceAt(index), clientWidth, clientHeight); };
    // "+" spans the rows of "9" and "6", "Ent" those of "3" and "."; "0" the columns of "1" and "2".
    QCOMPARE(at(57).top, at(56).top);
    QCOMPARE(at(57).Bottom(), at(73).Bottom());
    QCOMPARE(at(90).top, at(89).top);
    QCOMPARE(at(90).Bottom(), at(103).Bottom());
    QCOMPARE(at(102).left, at(87).left);
    QCOMPARE(at(102).Right(), at(88).Right());
    QCOMPARE(at(102).height, at(103).height);
    QVERIFY(qAbs(at(57).height - 2 * at(56).height) <= 1);
    QVERIFY(qAbs(at(102).width - 2 * at(103).width) <= 1);
}

void KeyLayoutTest::keysNeverOverlapAndStayInside_data()
{
    QTest::addColumn<int>("clientWidth");
    QTest::addColumn<int>("clientHeight");
    QTest::newRow("1890x560") << 1890 << 560;
    QTest::newRow("1280x379") << 1280 << 379;
    QTest::newRow("800x237") << 800 << 237;
}

void KeyLayoutTest::keysNeverOverlapAndStayInside()
{
    QFETCH(int, clientWidth);
    QFETCH(int, clientHeight);
    auto overlap = [](const PixelRect& a, const PixelRect& b) {
        return a.left < b.Right() && b.left < a.Right() && a.top < b.Bottom() && b.top < a.Bottom();
    };
    const PixelRect label = ToPixels(vpe::kLabelPlace, clientWidth, clientHeight);
    for (int i = 0; i < vpe::kDialogKeyCount; ++i) {
        const PixelRect key = ToPixels(KeyPlaceAt(i), clientWidth, clientHeight);
        QVERIFY(key.width > 0 && key.height > 0);
        QVERIFY(key.left >= 0 && key.top >= 0);
        QVERIFY(key.Right() <= clientWidth && key.Bottom() <= clientHeight);
        QVERIFY2(!overlap(key, label), qPrintable(QStringLiteral("key %1 and the label").arg(i)));
        for (int j = i + 1; j < vpe::kDialogKeyCount; ++j) {
            QVERIFY2(!overlap(key, ToPixels(KeyPlaceAt(j), clientWidth, clientHeight)),
                     qPrintable(QStringLiteral("keys %1 and %2").arg(i).arg(j)));
        }
    }
}

void KeyLayoutTest::dialogSpansScreenCentredVertically_data()
{
    QTest::addColumn<int>("screenTop");
    QTest::addColumn<int>("screenWidth");
    QTest::addColumn<int>("screenHeight");
    QTest::addColumn<int>("expectedTop");
    QTest::addColumn<int>("expectedHeight");
    QTest::newRow("1920x1080") << 0 << 1920 << 1080 << 256 << 569;
    QTest::newRow("1280x800") << 0 << 1280 << 800 << 211 << 379;
    QTest::newRow("panel above") << 40 << 1920 << 1040 << 276 << 569;
}

void KeyLayoutTest::dialogSpansScreenCentredVertically()
{
    QFETCH(int, screenTop);
    QFETCH(int, screenWidth);
    QFETCH(int, screenHeight);
    QFETCH(int, expectedTop);
    QFETCH(int, expectedHeight);
    const PixelRect outer = vpe::DialogOuterRect({0, screenTop, screenWidth, screenHeight});
    QCOMPARE(outer, (PixelRect{0, expectedTop, screenWidth, expectedHeight}));
    // Centred: the gaps above and below differ by at most a pixel.
    const int above = outer.top - screenTop;
    const int below = screenTop + screenHeight - outer.Bottom();
    QVERIFY(qAbs(above - below) <= 1);
}

void KeyLayoutTest::mouseOutlineHangsUnderTheLabel()
{
    // Label (1680, 70, 210, 70); key 104 ends at row 4 = 280 px; r = 210 - 4.
    const vpe::MouseOutline outline = vpe::MouseOutlineFor(1890, 560);
    QCOMPARE(outline.centreX, 1785.0);
    QCOMPARE(outline.centreY, 280.0);
    QCOMPARE(outline.radiusY, 206.0);
    QCOMPARE(outline.radiusX, 103.0);
    // As wide as the three mouse keys less 2 px each side.
    const PixelRect left = ToPixels(KeyPlaceAt(104), 1890, 560);
    const PixelRect right = ToPixels(KeyPlaceAt(106), 1890, 560);
    QCOMPARE(outline.centreX - outline.radiusX, left.left + 2.0);
    QCOMPARE(outline.centreX + outline.radiusX, right.Right() - 2.0);
}

void KeyLayoutTest::keyboardAreaLeavesAMarginAllRound_data()
{
    QTest::addColumn<int>("clientWidth");
    QTest::addColumn<int>("clientHeight");
    QTest::addColumn<int>("margin");
    QTest::newRow("1890x560") << 1890 << 560 << 9;
    QTest::newRow("1010x283") << 1010 << 283 << 4;
    QTest::newRow("tiny") << 54 << 16 << 2;
}

void KeyLayoutTest::keyboardAreaLeavesAMarginAllRound()
{
    QFETCH(int, clientWidth);
    QFETCH(int, clientHeight);
    QFETCH(int, margin);
    const PixelRect area = vpe::KeyboardArea(clientWidth, clientHeight);
    QCOMPARE(area, (PixelRect{margin, margin, clientWidth - 2 * margin, clientHeight - 2 * margin}));
    // The right mouse button, in the last column, ends a margin short of the edge.
    const PixelRect right = vpe::ToPixelsIn(KeyPlaceAt(106), area);
    QCOMPARE(right.Right(), clientWidth - margin);
    QCOMPARE(vpe::ToPixelsIn(KeyPlaceAt(0), area).left, margin);
}

void KeyLayoutTest::arrowsFindTheNeighbourKey_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("direction");
    QTest::addColumn<int>("to");
    const int left = int(vpe::KeyDirection::Left);
    const int right = int(vpe::KeyDirection::Right);
    const int up = int(vpe::KeyDirection::Up);
    const int down = int(vpe::KeyDirection::Down);
    QTest::newRow("A right: S") << 59 << right << 60;
    QTest::newRow("Bksp right: across the gap to Ins") << 29 << right << 30;
    QTest::newRow("F1 down: @2") << 1 << down << 18;
    QTest::newRow("Space up: the letter most in line, B") << 94 << up << 79;
    QTest::newRow("Space down: Not Used") << 94 << down << 107;
    QTest::newRow("keypad + right: mouse L") << 57 << right << 104;
    QTest::newRow("mouse L left: keypad +, most in line") << 104 << left << 57;
    QTest::newRow("keypad + down: keypad Enter") << 57 << down << 90;
    QTest::newRow("Cancel up: keypad 0, most in line") << 108 << up << 102;
    QTest::newRow("keypad . down: Cancel") << 103 << down << 108;
    QTest::newRow("Up arrow left: RShift") << 86 << left << 85;
    QTest::newRow("Esc left: the edge") << 0 << left << 0;
    QTest::newRow("Esc up: the edge") << 0 << up << 0;
    QTest::newRow("mouse R right: the edge") << 106 << right << 106;
    QTest::newRow("Not Used down: the edge") << 107 << down << 107;
}

void KeyLayoutTest::arrowsFindTheNeighbourKey()
{
    QFETCH(int, from);
    QFETCH(int, direction);
    QFETCH(int, to);
    QCOMPARE(vpe::NeighbourKey(from, static_cast<vpe::KeyDirection>(direction)), to);
}

// From the current key, the arrows alone reach every key of the dialog.
void KeyLayoutTest::arrowsReachEveryKey()
{
    const vpe::KeyDirection directions[] = {vpe::KeyDirection::Left, vpe::KeyDirection::Right, vpe::KeyDirection::Up,
                                            vpe::KeyDirection::Down};
    for (int start : {0, 59, 104, 107, 108}) {
        std::vector<bool> seen(vpe::kDialogKeyCount, false);
        std::vector<int> queue{start};
        seen[static_cast<std::size_t>(start)] = true;
        while (!queue.empty()) {
            const int at = queue.back();
            queue.pop_back();
            for (const vpe::KeyDirection direction : directions) {
                const int next = vpe::NeighbourKey(at, direction);
                if (!seen[static_cast<std::size_t>(next)]) {
                    seen[static_cast<std::size_t>(next)] = true;
                    queue.push_back(next);
                }
            }
        }
        for (int i = 0; i < vpe::kDialogKeyCount; ++i)
            QVERIFY2(seen[static_cast<std::size_t>(i)], qPrintable(QStringLiteral("from %1 to %2").arg(start).arg(i)));
    }
}

QTEST_APPLESS_MAIN(KeyLayoutTest)
#include "key_layout_test.moc"
