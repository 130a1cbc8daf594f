// SPDX-License-Identifier: MIT
// Named inputs: labels in the document and its history, shown and edited in the grid rows,
// kept in readable files, and what a .VPE file cannot keep.
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QValidator>
#include <QSignalSpy>
#include <QtTest>

#include "core/config_text.h"
#include "document_fixture.h"
#include "modal.h"
#include "editor/document/document.h"
#include "editor/widgets/key_button.h"
#include "editor/dialogs/qt_prompts.h"
#include "editor/widgets/row_label.h"

using namespace vpe::editor;  // NOLINT(google-build-using-namespace)

namespace {

// Checks a label's whole life: accepted or refused by the document, shown and edited in a grid
// row, written to the readable JSON form, and held back from a .VPE file. Two early tests work on
// a bare Document; most others build a window through a fixture, whose prompts object stands in
// for the dialogs. File names and answers must be queued there before a command runs, and
// afterwards the test reads from it which questions and messages came up. Document edits go
// through SetLabel, which returns a value when it refuses, so !SetLabel(...) reads as "accepted"
// throughout.
QString Text(const std::string& s) { return QString::fromStdString(s); }

// One label in each grid: entry numbers from kInputCount on belong to the AUX grid, so the second
// label sits on the third row there. Tests that compare whole label sets depend on both being
// present, and the broken-file rows search the exported text for "P1 Up".
vpe::EntryLabels SampleLabels()
{
    vpe::EntryLabels labels;
    labels[7] = "P1 Up";
    labels[vpe::kInputCount + 2] = "Spinner left";
    return labels;
}

// Finds the inline editor by object name and gives null while none exists. A closed editor may
// still be found, merely hidden, so a caller that wants to know whether editing has ended has to
// accept either null or isHidden().
QLineEdit* OpenEditor(const MainWindow& window) { return window.findChild<QLineEdit*>(QStringLiteral("LabelEditor")); }

}  // namespace

// QtTest runs the private slots in the order they are declared. A slot ending in _data fills the
// table for the slot of the same name without the suffix, which then runs once per row, with a
// fresh document or fixture each time.
class LabelsTest final : public QObject {
    Q_OBJECT
private slots:
    void refusedLabelsChangeNothing_data();
    void refusedLabelsChangeNothing();
    void labelIsAnEditThatUndoes();
    void wholeReplacementsDropLabels();
    void rowShowsLabelAndPlainNameWhenEmpty();
    void labelColumnMakesRoomForLabels_data();
    void labelColumnMakesRoomForLabels();
    void inlineEditorKeepsOrDrops_data();
    void inlineEditorKeepsOrDrops();
    void f2OnRowOpensEditorThatRefusesControlCharacters();
    void labelEditorSaysItsLimit_data();
    void labelEditorSaysItsLimit();
    void leavingTheEditorKeepsWhatWasTyped_data();
    void leavingTheEditorKeepsWhatWasTyped();
    void readableFileRoundTripsLabels();
    void saveKeepsTheFileType();
    void saveDialogSuffixFollowsTheChosenType();
    void vpeSaveSaysOnceThatLabelsStayBehind();
    void refusedReadableFileOpensNothing_data();
    void refusedReadableFileOpensNothing();
    void labelsNotInTheFileAskBeforeTheyGo_data();
    void labelsNotInTheFileAskBeforeTheyGo();
    void labelsOnlyCountWhileTheFileLacksThem();
    void firstPromptOnAVpeOffersAReadableFileAndGoesOn_data();
    void firstPromptOnAVpeOffersAReadableFileAndGoesOn();
};

void LabelsTest::refusedLabelsChangeNothing_data()
{
    QTest::addColumn<QString>("label");
    QTest::newRow("tab") << "P1\tUp";
    QTest::newRow("newline") << "Coin\n1";
    // One character over the limit of 40 that the test accepts further down, so this row pins the
    // boundary from above.
    QTest::newRow("41 characters") << QString(41, QChar(u'x'));
}

void LabelsTest::refusedLabelsChangeNothing()
{
    QFETCH(QString, label);
    Document document;
    QSignalSpy changed(&document, &Document::labelChanged);

    // A returned value is the refusal. The checks that follow make sure that it left no trace: no
    // text, no modified flag, no undo step and no signal to the rows.
    QVERIFY(document.SetLabel(3, label.toStdString()).has_value());

    QVERIFY(document.Label(3).empty());
    QVERIFY(!document.Modified());
    QVERIFY(!document.CanUndo());
    QCOMPARE(changed.count(), 0);
    // The longest label accepted, in characters rather than bytes.
    const std::string longest = QString(40, QChar(u'\u00e9')).toStdString();
    // Forty times U+00E9 is 80 bytes in UTF-8, so a limit counted in bytes would refuse this label
    // while one counted in characters takes it.
    QVERIFY(!document.SetLabel(3, longest).has_value());
    QCOMPARE(document.Label(3), longest);
}

void LabelsTest::labelIsAnEditThatUndoes()
{
    Document document;
    QSignalSpy changed(&document, &Document::labelChanged);

    QVERIFY(!document.SetLabel(7, "P1 Up"));
    // A second edit of another kind on the same entry, so that the undo steps below must come back
    // one at a time and in reverse order.
    document.SetKey(7, 0x52);
    QVERIFY(document.Modified());
    // Setting a key does not emit labelChanged, so the count stays at the one label edit made so
    // far.
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).toInt(), 7);

    // Takes back the key alone: the label is still there and the key is 0 again. The next Undo
    // removes the label and reaches the unmodified state.
    document.Undo();
    QCOMPARE(document.Label(7), std::string("P1 Up"));
    QCOMPARE(document.EntryKey(7), 0);
    document.Undo();
    QVERIFY(document.Label(7).empty());
    QVERIFY(!document.Modified());
    // One signal from setting the label and one from undoing it. Undoing the key added none, and a
    // row relies on the signal from the undo to redraw its text.
    QCOMPARE(changed.count(), 2);

    document.Redo();
    QCOMPARE(document.Label(7), std::string("P1 Up"));
    QVERIFY(document.Modified());
}

void LabelsTest::wholeReplacementsDropLabels()
{
    DocumentFixture f;
    Document& document = f.window->Doc();
    // A local named vpe does not get in the way of vpe::EntryLabels below: a name in front of ::
    // is looked up among namespaces, types and templates, not variables.
    const QString vpe = f.SampleFile(QStringLiteral("plain.VPE"));

    document.Replace(SampleImage(), SampleLabels());
    document.Clear();
    QCOMPARE(document.Labels(), vpe::EntryLabels{});

    document.Replace(SampleImage(), SampleLabels());
    // Replace may leave the document modified, and Open would then ask about unsaved changes
    // first. Clearing the flag lets it go straight to the queued file name.
    document.SetModified(false);
    f.prompts.openNames.push_back(vpe);
    f.commands.Open();
    QCOMPARE(document.FileName(), vpe);
    QCOMPARE(document.Labels(), vpe::EntryLabels{});
}

void LabelsTest::rowShowsLabelAndPlainNameWhenEmpty()
{
    EditorFixture f;
    Document& document = f.window->Doc();
    RowLabel* row = RowOf(*f.window, 7).label;

    QVERIFY(!document.SetLabel(7, "P1 Up"));
    QCOMPARE(row->FullText(), row->EntryName() + QStringLiteral(" \u2014 P1 Up"));
    QCOMPARE(row->toolTip(), row->FullText());
    // An empty label is a valid edit that removes the label. The row must go back to the plain
    // entry name, and the tooltip, which repeats the full text of a labelled row, must become
    // empty.
    QVERIFY(!document.SetLabel(7, ""));
    QCOMPARE(row->FullText(), QString::fromLatin1(vpe::EntryName(7)));
    QVERIFY(row->toolTip().isEmpty());

    // Labels arriving with a whole new document take another path than SetLabel, so the rows have
    // to refresh for that as well; an AUX row is read here to cover the second grid.
    document.Replace(SampleImage(), SampleLabels());
    const RowLabel* rotary = RowOf(*f.window, vpe::kInputCount + 2).label;
    QCOMPARE(rotary->FullText(), QStringLiteral("%1 \u2014 Spinner left").arg(rotary->EntryName()));
}

void LabelsTest::labelColumnMakesRoomForLabels_data()
{
    QTest::addColumn<QSize>("client");
    QTest::newRow("1024 x 700") << QSize(1024, 700);
    QTest::newRow("1920 x 1040") << QSize(1920, 1040);
}

// Named rows show the input's name and, where the client has room, the whole label; a label too
// long for that is cut after the name, and the options and AUX frames stay in view. Without
// labels the column is as wide as the names again.
void LabelsTest::labelColumnMakesRoomForLabels()
{
    QFETCH(QSize, client);
    EditorFixture f;
    MainWindow& window = *f.window;
    Document& document = window.Doc();
    const WindowParts parts(window);
    // Brings Rotary 5 onto the AUX grid, so that the row at kInputCount + 9 is there to be
    // measured. This has to happen before the window is shown at the wanted client size.
    parts.rotary5OnAux->click();
    QVERIFY(f.ShowWithClient(client));
    const RowLabel* input = RowOf(window, 7).label;
    const RowLabel* rotary = RowOf(window, vpe::kInputCount + 9).label;
    // Measured before any label is set. The last part of the test compares against it, which
    // proves that the column shrinks back and does not just stop growing.
    const int namesOnly = input->width();
    // Works out the text a cell can display at its present width, cut if necessary. FullText()
    // never shows a cut, so comparing the two tells whether the whole label fits.
    const auto shown = [](const RowLabel* cell) {
        return ShownRowLabel(cell->EntryName(), cell->UserLabel(), cell->fontMetrics(), cell->width() - 1);
    };
    const auto whollyInView = [&parts](const QWidget* w) {
        return parts.client->rect().contains(QRect(w->mapTo(parts.client, QPoint(0, 0)), w->size()));
    };
    // A wider label column must push the key button along: the button starts right of the label
    // and still ends inside its parent. QRect::right() is the last pixel within the rectangle,
    // hence the strict comparisons.
    const auto keyBesideItsLabel = [&window](int entry) {
        const GridRow row = RowOf(window, entry);
        return row.key->x() > row.label->geometry().right() &&
               row.key->geometry().right() < row.key->parentWidget()->width();
    };

    QVERIFY(!document.SetLabel(7, "P1 Up"));
    QVERIFY(!document.SetLabel(vpe::kInputCount + 9, "Spin R"));
    QCOMPARE(shown(input), input->FullText());
    QCOMPARE(shown(rotary), rotary->FullText());
    QVERIFY(keyBesideItsLabel(7));
    QVERIFY(keyBesideItsLabel(vpe::kInputCount + 9));
    QVERIFY(whollyInView(parts.optionsFrame));
    QVERIFY(whollyInView(parts.auxFrame));

    // The longest label allowed, made of a wide letter, so it cannot fit at either client size.
    // The cut text must still begin with the entry name and the first letters of the label, and
    // end in an ellipsis.
    QVERIFY(!document.SetLabel(7, std::string(vpe::kMaxEntryLabelLength, 'W')));
    QVERIFY2(shown(input).startsWith(input->EntryName() + QStringLiteral(" \u2014 WW")), qPrintable(shown(input)));
    QVERIFY2(shown(input).endsWith(QChar(0x2026)), qPrintable(shown(input)));
    QVERIFY(whollyInView(parts.optionsFrame));
    QVERIFY(whollyInView(parts.auxFrame));

    QVERIFY(!document.SetLabel(7, ""));
    QVERIFY(!document.SetLabel(vpe::kInputCount + 9, ""));
    QCOMPARE(input->width(), namesOnly);
    QVERIFY(keyBesideItsLabel(7));
}

void LabelsTest::inlineEditorKeepsOrDrops_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("expected");
    QTest::newRow("enter keeps") << "Coin 1" << int(Qt::Key_Return) << "Coin 1";
    QTest::newRow("escape drops") << "Coin 1" << int(Qt::Key_Escape) << "Start";
    QTest::newRow("empty restores plain") << "" << int(Qt::Key_Return) << "";
}

void LabelsTest::inlineEditorKeepsOrDrops()
{
    QFETCH(QString, typed);
    QFETCH(int, key);
    QFETCH(QString, expected);
    EditorFixture f;
    f.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.window));
    Document& document = f.window->Doc();
    QVERIFY(!document.SetLabel(4, "Start"));
    // Setting "Start" was itself an edit. With the flag cleared here, Modified() at the end speaks
    // for the inline editor alone.
    document.SetModified(false);
    RowLabel* row = RowOf(*f.window, 4).label;

    QTest::mouseDClick(row, Qt::LeftButton);
    // Held in a QPointer because closing the editor may delete it; the pointer then turns null,
    // where a plain one would dangle in the isHidden() check.
    const QPointer<QLineEdit> editor = OpenEditor(*f.window);
    QVERIFY(editor != nullptr);
    QCOMPARE(editor->text(), QStringLiteral("Start"));
    QCOMPARE(editor->maxLength(), 40);
    editor->clear();
    QTest::keyClicks(editor, typed);
    QTest::keyClick(editor, static_cast<Qt::Key>(key));

    QCOMPARE(Text(document.Label(4)), expected);
    QVERIFY(editor.isNull() || editor->isHidden());
    // Escape leaves "Start" in place and must not mark the document. Both Return rows end in a
    // different text, "Coin 1" or nothing, and so must mark it.
    QCOMPARE(document.Modified(), expected != QStringLiteral("Start"));
    QCOMPARE(row->FullText(),
             expected.isEmpty() ? row->EntryName() : row->EntryName() + QStringLiteral(" \u2014 ") + expected);
}

void LabelsTest::f2OnRowOpensEditorThatRefusesControlCharacters()
{
    EditorFixture f;
    f.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.window));
    KeyButton* key = RowOf(*f.window, 9).key;
    key->setFocus();

    QTest::keyClick(key, Qt::Key_F2);
    QLineEdit* editor = OpenEditor(*f.window);
    QVERIFY(editor != nullptr);
    // The editor lies over the label cell, starting at the same x, so the text being typed
    // replaces the label where it is shown.
    QCOMPARE(editor->geometry().x(), RowOf(*f.window, 9).label->x());
    // validate() takes the text and the cursor position by non-const reference, so both need to be
    // variables. Invalid, as opposed to Intermediate, makes QLineEdit reject the input outright.
    QString pasted = QStringLiteral("Big\tred");
    int position = 0;
    QCOMPARE(editor->validator()->validate(pasted, position), QValidator::Invalid);
    QTest::keyClicks(editor, QStringLiteral("Big red switch"));
    // Key_Enter is the keypad key, distinct from the Key_Return used in the previous test; both
    // have to commit the label. Focus then returns to the key button from which F2 was pressed.
    QTest::keyClick(editor, Qt::Key_Enter);

    QCOMPARE(f.window->Doc().Label(9), std::string("Big red switch"));
    QCOMPARE(QApplication::focusWidget(), key);
}

void LabelsTest::labelEditorSaysItsLimit_data()
{
    QTest::addColumn<int>("typed");
    QTest::addColumn<int>("pasted");
    QTest::addColumn<bool>("said");
    // The note appears on reaching 40, not on going beyond it: 39 characters stay silent and 40
    // speak. In the last two rows, 44 pasted or 43 typed are both cut to 40.
    QTest::newRow("one short of the limit") << 39 << 0 << false;
    QTest::newRow("typed up to the limit") << 40 << 0 << true;
    QTest::newRow("44 pasted, 40 kept") << 0 << 44 << true;
    QTest::newRow("typed past the limit") << 43 << 0 << true;
}

void LabelsTest::labelEditorSaysItsLimit()
{
    QFETCH(int, typed);
    QFETCH(int, pasted);
    QFETCH(bool, said);
    EditorFixture f;
    QVERIFY(f.Show(QSize(1366, 768)));
    KeyButton* key = RowOf(*f.window, 35).key;
    key->setFocus();
    QTest::keyClick(key, Qt::Key_F2);
    QLineEdit* editor = OpenEditor(*f.window);
    QVERIFY(editor != nullptr);

    QTest::keyClicks(editor, QString(typed, QLatin1Char('w')));
    // insert() puts the text in as a paste would, in one piece. In the typed rows the string is
    // empty and changes nothing.
    editor->insert(QString(pasted, QLatin1Char('p')));

    QCOMPARE(editor->text().size(), std::min(typed + pasted, 40));
    // The note is expected to exist as soon as the editor is open, hidden until it is needed. The
    // QPointer covers the end of the test, where closing the editor may either destroy or hide it.
    const QPointer<QLabel> note = f.window->findChild<QLabel*>(QStringLiteral("LabelLimitNote"));
    QVERIFY(note != nullptr);
    QCOMPARE(note->isVisible(), said);
    // After what the editor says of itself, the note when there is one.
    QCOMPARE(editor->accessibleDescription().endsWith(note->text()) && !note->text().isEmpty(), said);
    QVERIFY(editor->accessibleDescription().contains(QStringLiteral("Escape")));
    if (said) {
        QVERIFY(note->text().contains(QStringLiteral("40 characters")));
        // Whole on the screen, even for the last row, and not over the editor's text.
        const QRect shown(note->mapTo(f.window, QPoint(0, 0)), note->size());
        QVERIFY(f.window->rect().contains(shown));
        QVERIFY(!QRect(editor->mapTo(f.window, QPoint(0, 0)), editor->size()).intersects(shown));
        QVERIFY(note->width() >= note->sizeHint().width());
    }
    // The note belongs to the open editor and must vanish with it, even though the label was
    // dropped and not kept.
    QTest::keyClick(editor, Qt::Key_Escape);
    QVERIFY(note == nullptr || !note->isVisible());
}

void LabelsTest::leavingTheEditorKeepsWhatWasTyped_data()
{
    QTest::addColumn<QString>("way");
    QTest::newRow("Tab") << "tab";
    QTest::newRow("click on another row's key") << "click";
    QTest::newRow("File menu opened") << "menu";
    QTest::newRow("shortcut of a command") << "shortcut";
}

// Only Escape drops a label being typed: leaving the editor any other way keeps it, and the
// focus stays where the user took it.
void LabelsTest::leavingTheEditorKeepsWhatWasTyped()
{
    QFETCH(QString, way);
    EditorFixture f;
    QVERIFY(f.Show(QSize(1024, 700)));
    // Keyboard focus exists only in the active window. Without this, hasFocus() could fail and
    // leaving the editor would not produce the focus change under test.
    QApplication::setActiveWindow(f.window);
    KeyButton* key = RowOf(*f.window, 0).key;
    key->setFocus();
    QTest::keyClick(key, Qt::Key_F2);
    QLineEdit* editor = OpenEditor(*f.window);
    QVERIFY(editor != nullptr);
    QVERIFY(editor->hasFocus());
    QTest::keyClicks(editor, QStringLiteral("Coin 1"));
    // Another row's key button: its key choice is cancelled, so the label is the only edit.
    QWidget* clicked = RowOf(*f.window, 5).key;

    // Each branch leaves the editor by another route, and the shared checks after them expect one
    // result: label stored, document modified, editor gone.
    if (way == QLatin1String("tab")) {
        QTest::keyClick(editor, Qt::Key_Tab);
    } else if (way == QLatin1String("click")) {
        QTest::mouseClick(clicked, Qt::LeftButton);
    } else if (way == QLatin1String("menu")) {
        QMenu* menu = f.window->Menu().fileMenu;
        menu->popup(f.window->mapToGlobal(QPoint(0, 0)));
        QVERIFY(QTest::qWaitForWindowExposed(menu));
        menu->close();
    } else {
        // Save As, cancelled in its dialog: what it would save holds the label.
        f.window->Menu().saveAsAction->trigger();
        QCOMPARE(f.prompts.saveAsked, 1);
    }

    QCOMPARE(f.window->Doc().Label(0), std::string("Coin 1"));
    QVERIFY(f.window->Doc().Modified());
    QVERIFY(OpenEditor(*f.window) == nullptr || OpenEditor(*f.window)->isHidden());
    if (way == QLatin1String("click"))
        QCOMPARE(QApplication::focusWidget(), clicked);
    // A single Undo has to remove the label. If leaving the editor stored it twice, or the click
    // also changed a key, the label would still be there afterwards.
    f.window->Doc().Undo();
    QVERIFY(f.window->Doc().Label(0).empty());
}

void LabelsTest::readableFileRoundTripsLabels()
{
    DocumentFixture f;
    Document& document = f.window->Doc();
    const QString path = f.Path(QStringLiteral("cabinet.json"));
    // Written by the exporter directly, not by a Save command, so the first half tests reading on
    // its own.
    WriteBytes(path, QByteArray::fromStdString(vpe::ExportConfigText(SampleImage(), SampleLabels())));

    f.prompts.openNames.push_back(path);
    f.commands.Open();
    QVERIFY(f.prompts.messages.empty());
    // Compared with the normalized sample, the form in which the document holds an image after
    // loading it.
    QCOMPARE(document.Image(), Normalized(SampleImage()));
    QCOMPARE(document.Labels(), SampleLabels());
    QVERIFY(!document.Modified());

    // Makes the document differ from the file it was opened from, so the copy can only match if
    // Save As writes the present state.
    QVERIFY(!document.SetLabel(0, "Coin 1"));
    const QString copy = f.Path(QStringLiteral("copy.json"));
    f.prompts.saveNames.push_back(copy);
    f.commands.SaveAs();
    const vpe::LabelledImportResult saved = vpe::ImportLabelledConfigText(ReadBytes(copy).toStdString());
    QVERIFY(saved.has_value());
    QCOMPARE(saved->labels, document.Labels());
    QCOMPARE(saved->image, document.Image());
    QCOMPARE(document.FileName(), copy);
    QVERIFY(f.prompts.messages.empty());
}

void LabelsTest::saveKeepsTheFileType()
{
    DocumentFixture f;
    Document& document = f.window->Doc();
    // The upper-case suffix is deliberate: the choice between the readable and the binary form
    // must not depend on the case of the file name.
    const QString json = f.Path(QStringLiteral("cab.JSON"));
    WriteBytes(json, QByteArray::fromStdString(vpe::ExportConfigText(SampleImage(), SampleLabels())));
    const QString vpe = f.SampleFile(QStringLiteral("cab.VPE"));

    QVERIFY(f.commands.ReadConfigFile(json));
    // ReadConfigFile only loads the content here; MarkSaved gives the document the file name to
    // which Save then writes without asking.
    document.MarkSaved(json);
    document.SetKey(1, 0x10);
    f.commands.Save();
    QCOMPARE(vpe::ImportLabelledConfigText(ReadBytes(json).toStdString()),
             vpe::LabelledImportResult(vpe::LabelledConfig{document.Image(), document.Labels()}));

    QVERIFY(f.commands.ReadConfigFile(vpe));
    document.MarkSaved(vpe);
    document.SetKey(1, 0x11);
    f.commands.Save();
    QCOMPARE(ReadBytes(vpe), FileBytesOf(document.Image()));
    // Neither Save may fall back to the file dialog, as both documents already have a name.
    QCOMPARE(f.prompts.saveAsked, 0);
}

void LabelsTest::saveDialogSuffixFollowsTheChosenType()
{
    QTemporaryDir dir;
    QDir::setCurrent(dir.path());
    QtPrompts prompts;
    QStringList suffixes;
    // Has to be set up before SaveFileName, which does not return until its dialog closes; the
    // callback runs while that dialog is open.
    WhenModal<QFileDialog>([&suffixes](QFileDialog* dialog) {
        suffixes << dialog->defaultSuffix();
        // As the file type list does when the user picks the readable type.
        dialog->selectNameFilter(QStringLiteral("Readable Configurations (*.json)"));
        // selectNameFilter does not emit this signal by itself, and the default suffix follows
        // from it. Without the emit, the typed "cabinet" would get the suffix VPE.
        emit dialog->filterSelected(QStringLiteral("Readable Configurations (*.json)"));
        suffixes << dialog->defaultSuffix();
        TypeFileName(*dialog, QStringLiteral("cabinet"));
    });

    const QString chosen = prompts.SaveFileName(nullptr, {});

    QCOMPARE(suffixes, (QStringList{QStringLiteral("VPE"), QStringLiteral("json")}));
    QCOMPARE(QFileInfo(chosen).fileName(), QStringLiteral("cabinet.json"));
}

void LabelsTest::vpeSaveSaysOnceThatLabelsStayBehind()
{
    DocumentFixture f;
    Document& document = f.window->Doc();
    const QString vpe = f.Path(QStringLiteral("labelled.VPE"));
    QVERIFY(!document.SetLabel(7, "P1 Up"));

    // Two names for the two Save As commands on this document. The Save between them uses the
    // document's own file name and takes none from the queue.
    f.prompts.saveNames = {vpe, vpe};
    f.commands.SaveAs();
    QCOMPARE(ReadBytes(vpe), FileBytesOf(document.Image()));
    QCOMPARE(document.Label(7), std::string("P1 Up"));
    // The file holds everything but the labels: still a change to save.
    QVERIFY(document.Modified());
    QCOMPARE(f.prompts.messages.size(), std::size_t{1});
    QCOMPARE(f.prompts.messages.front().text, VpeHoldsNoLabelsMessage());
    QCOMPARE(f.prompts.messages.front().icon, Prompts::Icon::Information);

    document.SetKey(2, 0x12);
    // The labels are still missing from the file after both of these, but the user has been told
    // about this document already, so the message count must stay at 1.
    f.commands.Save();
    f.commands.SaveAs();
    QCOMPARE(f.prompts.messages.size(), std::size_t{1});

    // A new document is told again.
    f.commands.New();
    QVERIFY(!document.SetLabel(1, "Coin"));
    f.prompts.saveNames = {vpe};
    f.commands.SaveAs();
    QCOMPARE(f.prompts.messages.size(), std::size_t{2});
}

void LabelsTest::refusedReadableFileOpensNothing_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("reason");
    QTest::newRow("not json") << QByteArray("{\n  \"format\": oops\n}\n") << "Line 2, column";
    const std::string good = vpe::ExportConfigText(SampleImage(), SampleLabels());
    std::string bad = good;
    // The doubled backslash writes a JSON escape into the file, not the control character itself.
    // The text stays well-formed JSON, and the refusal has to come from checking the decoded
    // label.
    bad.replace(bad.find("P1 Up"), 5, "P1\\u0007Up");
    QTest::newRow("control character in a label") << QByteArray::fromStdString(bad) << "Line ";
    // A message contains the empty string whatever it says, so for this row only the opening of
    // the message is really tested.
    QTest::newRow("empty") << QByteArray() << "";
}

void LabelsTest::refusedReadableFileOpensNothing()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, reason);
    DocumentFixture f;
    Document& document = f.window->Doc();
    document.Replace(SampleImage(), SampleLabels());
    // Gives the document a name and a saved state to lose. It also keeps Open from asking about
    // changes, so the one message counted below is the refusal.
    document.MarkSaved(QStringLiteral("kept.json"));
    const QString path = f.Path(QStringLiteral("broken.json"));
    WriteBytes(path, text);

    f.prompts.openNames.push_back(path);
    f.commands.Open();

    QCOMPARE(f.prompts.messages.size(), std::size_t{1});
    const QString message = f.prompts.messages.front().text;
    // Built with an empty reason and trimmed, this is the fixed opening of the message; the actual
    // reason follows it and is checked separately.
    QVERIFY2(message.startsWith(CannotReadFileMessage(path, {}).trimmed()), qPrintable(message));
    QVERIFY2(message.contains(reason), qPrintable(message));
    QCOMPARE(document.FileName(), QStringLiteral("kept.json"));
    QCOMPARE(document.Labels(), SampleLabels());
    QCOMPARE(document.Image(), Normalized(SampleImage()));
    QVERIFY(!document.Modified());
}

void LabelsTest::labelsNotInTheFileAskBeforeTheyGo_data()
{
    QTest::addColumn<Prompts::Answer>("answer");
    QTest::addColumn<QString>("saveName");  // answered to the file dialog after Yes
    QTest::addColumn<bool>("closes");
    QTest::addColumn<bool>("jsonWritten");
    QTest::newRow("Cancel keeps them") << Prompts::Answer::Cancel << QString() << false << false;
    QTest::newRow("No lets them go") << Prompts::Answer::No << QString() << true << false;
    QTest::newRow("Yes asks for a readable file") << Prompts::Answer::Yes << "kept.json" << true << true;
    QTest::newRow("Yes, then no name") << Prompts::Answer::Yes << QString() << false << false;
    // Warned, the user chose a .VPE file all the same: saved as asked, the close goes on.
    QTest::newRow("Yes, then .VPE again") << Prompts::Answer::Yes << "again.VPE" << true << false;
}

// A labelled document saved as .VPE and closed: the question says that the labels are not
// saved; No lets them go, and Yes keeps them where the user says.
void LabelsTest::labelsNotInTheFileAskBeforeTheyGo()
{
    QFETCH(Prompts::Answer, answer);
    QFETCH(QString, saveName);
    QFETCH(bool, closes);
    QFETCH(bool, jsonWritten);
    DocumentFixture f;
    QVERIFY(f.Show(QSize(1024, 768)));
    Document& document = f.window->Doc();
    QVERIFY(!document.SetLabel(7, "P1 Up"));
    const QString vpe = f.Path(QStringLiteral("labelled.VPE"));
    f.prompts.saveNames = {vpe};
    f.commands.SaveAs();
    QCOMPARE(ReadBytes(vpe), FileBytesOf(document.Image()));
    // Save As has just left its note about the labels here. It is cleared so that front() below is
    // the question asked on closing.
    f.prompts.messages.clear();
    f.prompts.saveAsked = 0;

    f.prompts.answers = {answer};
    // An empty name plays the user cancelling the file dialog. It is passed on as it is, because
    // f.Path() would turn it into a path.
    f.prompts.saveNames = {saveName.isEmpty() ? QString() : f.Path(saveName)};
    const bool closed = f.window->close();

    QCOMPARE(closed, closes);
    QCOMPARE(f.SavePrompts(), 1);
    QVERIFY2(f.prompts.messages.front().text.contains(QStringLiteral("labels are not saved")),
             qPrintable(f.prompts.messages.front().text));
    // The file dialog opens for Yes alone. Closing after No, or giving up after Cancel, must not
    // ask for a name.
    QCOMPARE(f.prompts.saveAsked, answer == Prompts::Answer::Yes ? 1 : 0);
    QCOMPARE(document.Label(7), std::string("P1 Up"));
    if (jsonWritten) {
        const vpe::LabelledImportResult read = vpe::ImportLabelledConfigText(ReadBytes(f.Path(saveName)).toStdString());
        QVERIFY(read.has_value());
        QCOMPARE(read->labels[7], std::string("P1 Up"));
        QVERIFY(!document.Modified());
    }
}

// What the file lacks is followed through edits and undo, and opening the file again asks once
// and leaves a document as saved.
void LabelsTest::labelsOnlyCountWhileTheFileLacksThem()
{
    DocumentFixture f;
    Document& document = f.window->Doc();
    const QString vpe = f.SampleFile(QStringLiteral("plain.VPE"));
    f.prompts.openNames = {vpe};
    f.commands.Open();
    QVERIFY(!document.Modified());

    QVERIFY(!document.SetLabel(3, "Coin"));
    f.commands.Save();
    QVERIFY(document.Modified());
    QVERIFY(document.LabelsNotInFile());
    // With the label gone the .VPE file again holds all there is to hold, so nothing counts as
    // missing, although this is one more edit after the save.
    QVERIFY(!document.SetLabel(3, ""));
    QVERIFY(!document.LabelsNotInFile());
    // Back to the state just saved: the file still lacks its label.
    document.Undo();
    QVERIFY(document.LabelsNotInFile());
    QVERIFY(document.Modified());

    // Opening the file again drops what the file never held, without a second question.
    QVERIFY(!document.SetLabel(3, "Coin"));
    f.commands.Save();
    f.prompts.messages.clear();
    f.prompts.answers = {Prompts::Answer::No};
    f.prompts.openNames = {vpe};
    f.commands.Open();
    QCOMPARE(f.SavePrompts(), 1);
    QCOMPARE(document.Label(3), std::string());
    QVERIFY(!document.Modified());
}

void LabelsTest::firstPromptOnAVpeOffersAReadableFileAndGoesOn_data()
{
    QTest::addColumn<QString>("command");
    QTest::newRow("Exit") << "exit";
    QTest::newRow("Open") << "open";
    QTest::newRow("New") << "new";
}

// A .VPE file opened and a row labelled: the first question already says that the .VPE file
// keeps no labels; Yes offers the readable form beside it and, once saved, the command goes on.
void LabelsTest::firstPromptOnAVpeOffersAReadableFileAndGoesOn()
{
    QFETCH(QString, command);
    DocumentFixture f;
    QVERIFY(f.Show(QSize(1024, 768)));
    Document& document = f.window->Doc();
    const QString vpe = f.SampleFile(QStringLiteral("cabinet.VPE"));
    // Holds another image than cabinet.VPE and must exist on disk, since the "Open" row goes on to
    // load it after saving.
    const QString other = f.SampleFile(QStringLiteral("other.VPE"), vpe::DefaultImage());
    f.prompts.openNames = {vpe};
    f.commands.Open();
    QVERIFY(!document.SetLabel(7, "P1 Up"));
    const QString json = f.Path(QStringLiteral("cabinet.json"));
    f.prompts.answers = {Prompts::Answer::Yes};
    f.prompts.saveNames = {json};
    // Taken up by the "Open" row only; in the other two rows no file is asked for and the name
    // stays unused.
    f.prompts.openNames = {other};

    bool closed = false;
    if (command == QLatin1String("exit"))
        closed = f.window->close();
    else if (command == QLatin1String("open"))
        f.commands.Open();
    else
        f.commands.New();

    QCOMPARE(f.SavePrompts(), 1);
    QVERIFY2(f.prompts.messages.front().text.contains(QStringLiteral("a .VPE file holds no labels")),
             qPrintable(f.prompts.messages.front().text));
    // The name offered is that of the open file with the suffix changed: cabinet.VPE leads to
    // cabinet.json in the same folder.
    QCOMPARE(f.prompts.saveStartNames, QStringList{json});
    const vpe::LabelledImportResult saved = vpe::ImportLabelledConfigText(ReadBytes(json).toStdString());
    QVERIFY(saved.has_value());
    QCOMPARE(saved->labels[7], std::string("P1 Up"));
    // Yes writes the new file beside the old one. The .VPE file must keep its exact bytes.
    QCOMPARE(ReadBytes(vpe), FileBytesOf(SampleImage()));
    QCOMPARE(f.prompts.messages.size(), 1U);  // no note: the labels are kept
    if (command == QLatin1String("exit")) {
        QVERIFY(closed);
    } else {
        QCOMPARE(document.FileName(), command == QLatin1String("open") ? other : QString());
        QVERIFY(document.Labels() == vpe::EntryLabels{});
        QVERIFY(!document.Modified());
    }
}

QTEST_MAIN(LabelsTest)
#include "labels_test.moc"
