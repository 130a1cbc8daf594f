// SPDX-License-Identifier: MIT
// Conversion between the controls and images, earlier-format content and the reset.
#include <QGroupBox>
#include <QtTest>
#include <random>

#include "editor/widgets/border_panel.h"
#include "editor/widgets/key_button.h"
#include "editor_fixture.h"

using namespace vpe::editor;  // NOLINT(google-build-using-namespace)

namespace {

// Returns one letter per checked box in the fixed order R, C, S, A, so the strings expected in the
// test data must keep that order: Control and Alt give "CA", not "AC". No checked box gives an
// empty string.
QString StateOf(const GridRow& row)
{
    QString s;
    s += row.repeat->isChecked() ? "R" : "";
    s += row.ctrl->isChecked() ? "C" : "";
    s += row.shift->isChecked() ? "S" : "";
    s += row.alt->isChecked() ? "A" : "";
    return s;
}

// An image the editor could have built: input flags 0 or 8..15, AUX flags 0..15, options 0..31.
vpe::ConfigImage BuildableImage(unsigned seed)
{
    // The standard fixes the output sequence of mt19937, so a seed gives the same image on every
    // platform. Plain remainders are used below because the results of the standard distributions
    // may differ between libraries.
    std::mt19937 random(seed);
    vpe::ConfigImage image = vpe::DefaultImage();
    for (int e = 0; e < vpe::kEntryCount; ++e) {
        const auto f = static_cast<std::uint8_t>(random() % 16);
        // An input with f below 8 has Repeat on, which excludes modifiers, so a second draw turns
        // it into either 0 or the same modifiers without Repeat: 5 becomes 0 or 13. AUX rows keep
        // f as drawn. The extra draw shifts all later numbers, so changing this condition changes
        // the image of a seed.
        image[vpe::FlagsOffset(e)] = e < vpe::kInputCount && f < 8 ? (random() % 2 ? 0 : f | 8) : f;
        // The whole byte range is used, codes without a caption included, because a code has to
        // survive the round trip even when the table cannot name it.
        image[vpe::KeyOffset(e)] = static_cast<std::uint8_t>(random() % 256);
    }
    // Five option bits exist and higher ones are not built back (see applyOptions), so a value
    // above 31 would make the round trip comparison fail.
    image[vpe::kOptionsOffset] = static_cast<std::uint8_t>(random() % 32);
    return image;
}

}  // namespace

// Tests put an image in with Doc().Replace, look at the widgets it should have changed, and take
// an image out again with Doc().Image. QTest runs a test once for each row of the function with
// the same name and _data, matching columns to QFETCH by name and type. The fixtures are local to
// the tests, so no document carries over from one row to the next.
class ImageTest final : public QObject {
    Q_OBJECT
private slots:
    void resetEditorBuildsTheDefaultImage();
    void applyFlags_data();
    void applyFlags();
    void applyKey_data();
    void applyKey();
    void applyOptions_data();
    void applyOptions();
    void roundTrip_data();
    void roundTrip();
    void rotaryOptionShowsTheRowsJustApplied();
    void earlierFormat_data();
    void earlierFormat();
    void clearVariablesFromEverythingSet();
};

void ImageTest::resetEditorBuildsTheDefaultImage()
{
    EditorFixture f;
    // Nothing has been applied yet, so this checks the state a new editor starts in.
    QCOMPARE(f.window->Doc().Image(), vpe::DefaultImage());
}

void ImageTest::applyFlags_data()
{
    QTest::addColumn<int>("entry");
    QTest::addColumn<int>("flags");
    QTest::addColumn<QString>("boxes");  // R Repeat, C Control, S Shift, A Alt
    QTest::addColumn<int>("built");
    // In the flags byte 1 is Control, 2 Shift and 4 Alt, while 8 set means no repeat. So 5 asks
    // for Repeat with Control and Alt; an input keeps Repeat alone and builds 0, an AUX row keeps
    // all three.
    QTest::newRow("5 on an input: the interlock drops the modifiers") << 0 << 5 << "R" << 0;
    QTest::newRow("5 on an AUX row: no interlock") << 36 << 5 << "RCA" << 5;
    QTest::newRow("200 on an input") << 35 << 200 << "CSA" << 15;
    QTest::newRow("200 on an AUX row") << 45 << 200 << "CSA" << 15;
    // Values above 15 are not masked: the low four bits of 16 are 0, which would show Repeat, and
    // those of 200 are 8, which would show nothing. Both have to give all three modifiers and
    // build 15.
    QTest::newRow("16: above 15 sets every modifier") << 10 << 16 << "CSA" << 15;
    QTest::newRow("13: Control and Alt, no repeat") << 7 << 13 << "CA" << 13;
    QTest::newRow("8: nothing") << 7 << 8 << "" << 8;
    QTest::newRow("0: repeat") << 7 << 0 << "R" << 0;
    QTest::newRow("7 on an AUX row") << 40 << 7 << "RCSA" << 7;
}

void ImageTest::applyFlags()
{
    QFETCH(int, entry);
    QFETCH(int, flags);
    QFETCH(QString, boxes);
    QFETCH(int, built);
    EditorFixture f;
    // Start from the opposite of a repeat-only row so every box has to move.
    vpe::ConfigImage image = vpe::DefaultImage();
    image[vpe::FlagsOffset(entry)] = 15;
    f.window->Doc().Replace(image);
    image[vpe::FlagsOffset(entry)] = static_cast<std::uint8_t>(flags);

    f.window->Doc().Replace(image);

    QCOMPARE(StateOf(RowOf(*f.window, entry)), boxes);
    // The built byte is checked apart from the boxes because it can differ from the one applied,
    // as with 5 on an input or 200 anywhere.
    QCOMPARE(f.window->Doc().Image()[vpe::FlagsOffset(entry)], built);
}

void ImageTest::applyKey_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("caption");
    QTest::newRow("Not Used") << 0 << "Not Used";
    // A code without a table entry shows an empty caption, yet applyKey still expects the button
    // and the built image to hold the code 3.
    QTest::newRow("absent from the table") << 3 << "";
    QTest::newRow("Esc") << 41 << "Esc";
    QTest::newRow("right mouse") << 234 << "Right Mouse";
    QTest::newRow("above the table") << 255 << "";
}

void ImageTest::applyKey()
{
    QFETCH(int, code);
    QFETCH(QString, caption);
    // 0 and 35 are the two ends of the input rows, 36 is the first AUX row and 45 lies further
    // down, so an offset mistake at the border between the two grids shows.
    for (const int entry : {0, 35, 36, 45}) {
        // A new editor for each entry keeps a key set in an earlier pass from hiding a failure in
        // a later one.
        EditorFixture f;
        vpe::ConfigImage image = vpe::DefaultImage();
        image[vpe::KeyOffset(entry)] = static_cast<std::uint8_t>(code);

        f.window->Doc().Replace(image);

        const KeyButton* key = RowOf(*f.window, entry).key;
        QCOMPARE(key->text(), caption);
        QCOMPARE(key->KeyCode(), code);
        QCOMPARE(f.window->Doc().Image()[vpe::KeyOffset(entry)], code);
    }
}

void ImageTest::applyOptions_data()
{
    // Bits 1, 2, 4, 8 and 16 belong to boxes 1 to 5, so 7 checks "123". Either of the last two
    // options disables the first three boxes without unchecking them, as the row for 31 shows. The
    // AUX rows appear with 8 but not with 16 alone.
    QTest::addColumn<int>("options");
    QTest::addColumn<QString>("checked");  // digits of the checked option boxes
    QTest::addColumn<bool>("threeEnabled");
    QTest::addColumn<bool>("auxShown");
    QTest::newRow("224: only unknown bits") << 224 << "" << true << false;
    QTest::newRow("31: all five") << 31 << "12345" << false << true;
    QTest::newRow("7: axes and active high") << 7 << "123" << true << false;
    QTest::newRow("8: Rotary-5") << 8 << "4" << false << true;
    QTest::newRow("16: Relay-8") << 16 << "5" << false << false;
    QTest::newRow("255") << 255 << "12345" << false << true;
}

void ImageTest::applyOptions()
{
    QFETCH(int, options);
    QFETCH(QString, checked);
    QFETCH(bool, threeEnabled);
    QFETCH(bool, auxShown);
    EditorFixture f;
    MainWindow& window = *f.window;
    const WindowParts parts(window);
    // From the opposite state, so every box that should move has to.
    vpe::ConfigImage image = vpe::DefaultImage();
    // Flips the five known bits: options 7 starts from 24, and 224, which has none of them, starts
    // from 31.
    image[vpe::kOptionsOffset] = static_cast<std::uint8_t>(~options & 31);
    window.Doc().Replace(image);
    image[vpe::kOptionsOffset] = static_cast<std::uint8_t>(options);

    window.Doc().Replace(image);

    const std::array<QCheckBox*, 5> boxes = OptionBoxes(window);
    // Box n is listed in the expected string as the digit n + 1.
    for (int n = 0; n < 5; ++n)
        QCOMPARE(boxes[n]->isChecked(), checked.contains(QString::number(n + 1)));
    QCOMPARE(parts.reverseX->isEnabled(), threeEnabled);
    QCOMPARE(parts.activeHigh->isEnabled(), threeEnabled);
    // isVisibleTo answers whether the frame would show if the window did, so the check does not
    // depend on the window being on screen.
    QCOMPARE(parts.auxFrame->isVisibleTo(&window), auxShown);
    QCOMPARE(RowOf(window, vpe::kInputCount + 9).key->isVisibleTo(&window), auxShown);
    // Unknown bits are dropped on the way back: 224 builds 0 and 255 builds 31.
    QCOMPARE(window.Doc().Image()[vpe::kOptionsOffset], options & 31);
}

void ImageTest::roundTrip_data()
{
    QTest::addColumn<unsigned>("seed");
    for (unsigned seed : {1U, 2U, 3U, 42U, 1234U})
        QTest::addRow("seed %u", seed) << seed;
}

void ImageTest::roundTrip()
{
    QFETCH(unsigned, seed);
    EditorFixture f;
    const vpe::ConfigImage image = BuildableImage(seed);
    f.window->Doc().Replace(image);
    QCOMPARE(f.window->Doc().Image(), image);
    // A second image over the first: nothing of the first is left behind.
    const vpe::ConfigImage next = BuildableImage(seed + 1000);
    f.window->Doc().Replace(next);
    QCOMPARE(f.window->Doc().Image(), next);
    // The tag is not read: a read board's image has whatever byte 0.
    vpe::ConfigImage untagged = image;
    untagged[0] = 0;
    f.window->Doc().Replace(untagged);
    // The comparison is with the tagged image, so byte 0 has to come back as built by the editor
    // and not as the 0 just applied.
    QCOMPARE(f.window->Doc().Image(), image);
}

// The rows are set before the options, so a file with Rotary-5 opens showing its rows.
void ImageTest::rotaryOptionShowsTheRowsJustApplied()
{
    EditorFixture f;
    vpe::ConfigImage image = vpe::DefaultImage();
    image[vpe::FlagsOffset(41)] = 9;
    // The two 41s are unrelated: entry 41 is the AUX row kInputCount + 5, and key code 41 is Esc.
    // The flags value 9 above is Control without repeat.
    image[vpe::KeyOffset(41)] = 41;
    image[vpe::kOptionsOffset] = vpe::kRotary5OnAux;

    f.window->Doc().Replace(image);

    QVERIFY(RowOf(*f.window, vpe::kInputCount + 5).key->isVisibleTo(f.window));
    QCOMPARE(RowOf(*f.window, vpe::kInputCount + 5).key->text(), QStringLiteral("Esc"));
    QVERIFY(RowOf(*f.window, vpe::kInputCount + 5).ctrl->isChecked());
    QVERIFY(!RowOf(*f.window, vpe::kInputCount + 5).repeat->isChecked());
}

void ImageTest::earlierFormat_data()
{
    QTest::addColumn<int>("reverse");
    QTest::addColumn<bool>("x");
    QTest::addColumn<bool>("y");
    // Values 0 to 3 act as two bits, 1 for X and 2 for Y. Larger values are not masked: 7 has both
    // bits set and still has to leave both boxes off.
    QTest::newRow("0") << 0 << false << false;
    QTest::newRow("1: X") << 1 << true << false;
    QTest::newRow("2: Y") << 2 << false << true;
    QTest::newRow("3: both") << 3 << true << true;
    // No option named: both off, whatever the previous document held.
    QTest::newRow("7: none") << 7 << false << false;
    QTest::newRow("255: none") << 255 << false << false;
}

void ImageTest::earlierFormat()
{
    QFETCH(int, reverse);
    QFETCH(bool, x);
    QFETCH(bool, y);
    // All four earlier states of the two axis boxes are tried, so a box that merely kept its old
    // state fails in at least one pass.
    for (const int before : {0, 1, 2, 3}) {
        EditorFixture f;
        MainWindow& window = *f.window;
        const WindowParts parts(window);
        // Every option and an AUX row set beforehand.
        vpe::ConfigImage prior = vpe::DefaultImage();
        prior[vpe::kOptionsOffset] = static_cast<std::uint8_t>(before | 4 | 8 | 16);
        prior[vpe::FlagsOffset(38)] = 5;
        prior[vpe::KeyOffset(38)] = 9;
        window.Doc().Replace(prior);
        vpe::EarlierFormat earlier;
        // Flags alternate between 0 and 13 and the keys run from 4 to 39, so swapped arrays or
        // rows shifted by one would not match below.
        for (std::size_t i = 0; i < 36; ++i) {
            earlier.flags[i] = static_cast<std::uint8_t>(i % 2 ? 13 : 0);
            earlier.keys[i] = static_cast<std::uint8_t>(4 + i);
        }
        earlier.reverse = static_cast<std::uint8_t>(reverse);

        window.Doc().Replace(vpe::ImageFromEarlierFormat(earlier));

        const vpe::ConfigImage built = window.Doc().Image();
        for (int e = 0; e < 36; ++e) {
            QCOMPARE(built[vpe::FlagsOffset(e)], e % 2 ? 13 : 0);
            QCOMPARE(built[vpe::KeyOffset(e)], 4 + e);
        }
        QCOMPARE(parts.reverseX->isChecked(), x);
        QCOMPARE(parts.reverseY->isChecked(), y);
        QVERIFY(!parts.activeHigh->isChecked());
        QVERIFY(!parts.rotary5OnAux->isChecked());
        QVERIFY(!parts.relay8OnAux->isChecked());
        // The prior options included Rotary-5 and Relay-8, which disable this box, so it must have
        // been enabled again.
        QVERIFY(parts.reverseX->isEnabled());
        QVERIFY(!parts.auxFrame->isVisibleTo(&window));
        // The previous document's AUX rows are gone: the file opens onto the default configuration.
        for (int e = vpe::kInputCount; e < vpe::kEntryCount; ++e) {
            QCOMPARE(built[vpe::FlagsOffset(e)], vpe::DefaultImage()[vpe::FlagsOffset(e)]);
            QCOMPARE(built[vpe::KeyOffset(e)], 0);
        }
    }
}

void ImageTest::clearVariablesFromEverythingSet()
{
    EditorFixture f;
    MainWindow& window = *f.window;
    const WindowParts parts(window);
    vpe::ConfigImage image = BuildableImage(7);
    image[vpe::kOptionsOffset] = 31;
    window.Doc().Replace(image);
    // Name and modified mark are set after Replace, so both are surely in place when Clear runs.
    f.window->Doc().SetFileName(QStringLiteral("/tmp/cabinet.VPE"));
    f.window->Doc().SetModified(true);
    // Shows that the frame was visible before; otherwise the check after Clear could pass without
    // Clear doing anything.
    QVERIFY(parts.auxFrame->isVisibleTo(&window));

    window.Doc().Clear();

    QVERIFY(f.window->Doc().FileName().isEmpty());
    QVERIFY(!f.window->Doc().Modified());
    QVERIFY(!parts.auxFrame->isVisibleTo(&window));
    QVERIFY(!parts.auxPanel->isVisibleTo(&window));
    for (QCheckBox* box : OptionBoxes(window)) {
        // Options 31 had disabled the first three boxes, so unchecking alone is not enough.
        QVERIFY(box->isEnabled());
        QVERIFY(!box->isChecked());
    }
    for (int e = 0; e < vpe::kEntryCount; ++e) {
        const GridRow& row = RowOf(window, e);
        QCOMPARE(row.key->text(), QStringLiteral("Not Used"));
        QCOMPARE(row.key->KeyCode(), 0);
        // An empty string means Repeat is off too, which is flags 8 and not 0.
        QCOMPARE(StateOf(row), QString());
    }
    QCOMPARE(window.Doc().Image(), vpe::DefaultImage());
}

QTEST_MAIN(ImageTest)
#include "image_test.moc"
