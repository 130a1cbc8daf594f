// SPDX-License-Identifier: MIT
// The document on its own: the Repeat rule of input rows, what a replacement keeps, and the
// modified flag following undo and redo to the saved state.
#include <QSignalSpy>
#include <QtTest>

#include "core/config_image.h"
#include "editor/document/document.h"

using namespace vpe::editor;  // NOLINT(google-build-using-namespace)

namespace {

RowFlags Flags(const QString& text)
{
    return {.repeat = text.contains('R'),
            .ctrl = text.contains('C'),
            .shift = text.contains('S'),
            .alt = text.contains('A')};
}

}  // namespace

class DocumentTest final : public QObject {
    Q_OBJECT
private slots:
    void repeatRule_data();
    void repeatRule();
    void replaceShowsWhatTheBoxesCanHold();
    void modifiedFollowsTheSavedState();
    void signalsTellWhatChanged();
};

void DocumentTest::repeatRule_data()
{
    QTest::addColumn<int>("entry");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("edit");  // R+, R-, C+, C-, A+, S+
    QTest::addColumn<QString>("after");
    QTest::newRow("repeat clears the modifiers") << 3 << "CSA"
                                                 << "R+"
                                                 << "R";
    QTest::newRow("a modifier clears repeat") << 3 << "R"
                                              << "C+"
                                              << "C";
    QTest::newRow("modifiers add up") << 3 << "C"
                                      << "A+"
                                      << "CA";
    QTest::newRow("unchecking leaves the rest") << 3 << "CS"
                                                << "C-"
                                                << "S";
    QTest::newRow("repeat off alone") << 3 << "R"
                                      << "R-"
                                      << "";
    QTest::newRow("AUX rows have no rule") << vpe::kInputCount + 2 << "R"
                                           << "S+"
                                           << "RS";
}

void DocumentTest::repeatRule()
{
    QFETCH(int, entry);
    QFETCH(QString, before);
    QFETCH(QString, edit);
    QFETCH(QString, after);
    Document document;
    vpe::ConfigImage image = document.Image();
    image[vpe::FlagsOffset(entry)] = EncodeFlags(Flags(before));
    document.Replace(image);

    const bool on = edit.endsWith('+');
    if (edit.startsWith('R'))
        document.SetRepeat(entry, on);
    else
        document.SetModifier(entry, Flags(edit.left(1)), on);

    QCOMPARE(document.EntryFlags(entry), Flags(after));
    QVERIFY(document.Modified());
}

// A file may hold what no row can show; the document holds what the rows show, as a
// configuration written back from them would be.
void DocumentTest::replaceShowsWhatTheBoxesCanHold()
{
    vpe::ConfigImage image{};
    image[vpe::FlagsOffset(0)] = 1;  // repeat with Control: repeat wins
    image[vpe::FlagsOffset(1)] = 200;  // above 15: every modifier, no repeat
    image[vpe::FlagsOffset(vpe::kInputCount)] = 1;  // AUX rows keep both
    image[vpe::KeyOffset(2)] = 77;
    image[vpe::kOptionsOffset] = 0xFF;
    Document document;
    document.Replace(image);

    QCOMPARE(document.Image()[0], vpe::kImageTag);
    QCOMPARE(document.EntryFlags(0), Flags("R"));
    QCOMPARE(document.EntryFlags(1), Flags("CSA"));
    QCOMPARE(document.EntryFlags(vpe::kInputCount), Flags("RC"));
    QCOMPARE(document.EntryKey(2), std::uint8_t{77});
    QCOMPARE(document.Image()[vpe::kOptionsOffset], std::uint8_t{31});
    QCOMPARE(Normalized(document.Image()), document.Image());
}

void DocumentTest::modifiedFollowsTheSavedState()
{
    Document document;
    QVERIFY(!document.Modified());
    QVERIFY(!document.CanUndo());

    document.SetKey(0, 4);
    document.MarkSaved(QStringLiteral("a.VPE"));
    document.SetKey(0, 5);
    QVERIFY(document.Modified());

    document.Undo();
    QVERIFY(!document.Modified());
    QCOMPARE(document.EntryKey(0), std::uint8_t{4});
    document.Undo();
    QVERIFY(document.Modified());
    QCOMPARE(document.EntryKey(0), std::uint8_t{0});
    document.Redo();
    QVERIFY(!document.Modified());

    // A choice that changes nothing still counts as the user's change, but is no undo step.
    document.SetKey(0, 4);
    QVERIFY(document.Modified());
    QVERIFY(document.CanRedo());

    document.Clear();
    QVERIFY(!document.Modified());
    QVERIFY(document.FileName().isEmpty());
    QVERIFY(!document.CanUndo());
}

void DocumentTest::signalsTellWhatChanged()
{
    Document document;
    QSignalSpy entries(&document, &Document::entryChanged);
    QSignalSpy options(&document, &Document::optionsChanged);
    QSignalSpy replaced(&document, &Document::replaced);
    QSignalSpy modified(&document, &Document::modifiedChanged);

    document.SetRepeat(7, true);
    document.SetOption(vpe::kRotary5OnAux, true);
    document.SetOption(vpe::kRotary5OnAux, true);  // no change: no signal
    document.Undo();

    QCOMPARE(entries.size(), 1);
    QCOMPARE(entries.at(0).at(0).toInt(), 7);
    QCOMPARE(options.size(), 1);
    QCOMPARE(replaced.size(), 1);
    QCOMPARE(modified.size(), 1);  // set once, and still set after the undo
}

QTEST_MAIN(DocumentTest)
#include "document_test.moc"
