// SPDX-License-Identifier: MIT
// What the editor remembers between runs: File > Open Recent, the folder of the file dialogs and
// the window's place and size; and that a settings file it cannot use never stops it.
#include <QAction>
#include <QDir>
#include <QMenu>
#include <QTemporaryDir>
#include <QtTest>

#include "document_fixture.h"
#include "editor/app/window_placement.h"
#include "editor/document/editor_settings.h"
#include "editor/document/recent_files.h"

using namespace vpe::editor;  // NOLINT(google-build-using-namespace)

namespace {

// The editor of start-up, remembering in a settings file of its own in a scratch folder.
struct RememberingFixture {
    QTemporaryDir dir;
    QString settingsFile = dir.filePath(QStringLiteral("config/VELMORPE.ini"));
    FakePrompts prompts;
    FakeHid hid;
    Editor editor{prompts, hid, settingsFile};

    QString Sample(const QString& name) const
    {
        QString path = dir.filePath(name);
        WriteBytes(path, FileBytesOf(SampleImage()));
        return path;
    }
    QStringList RecentItems()
    {
        QStringList texts;
        for (const QAction* item : editor.Window().Menu().recentMenu->actions())
            texts << item->text();
        return texts;
    }
};

}  // namespace

class RememberedTest final : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void settingsLiveUnderTheUsersConfigFolder();
    void recentFilesAreNewestFirstOnceEachAtMostEight_data();
    void recentFilesAreNewestFirstOnceEachAtMostEight();
    void openedAndSavedFilesAreOfferedAgainNextRun();
    void fileDialogsStartInTheFolderLastUsed();
    void vanishedRecentFileIsSaidAndTakenOffTheList();
    void windowComesBackWhereAndAsLargeAsItWasClosed();
    void unusableSettingsFileNeverStopsTheEditor_data();
    void unusableSettingsFileNeverStopsTheEditor();

private:
    QTemporaryDir configHome_;
};

void RememberedTest::initTestCase()
{
    // Never the user's own settings: the platform's place is a scratch folder here.
    QVERIFY(configHome_.isValid());
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(configHome_.path()));
}

void RememberedTest::settingsLiveUnderTheUsersConfigFolder()
{
#ifdef Q_OS_WIN
    // Windows keeps them in the roaming application data, which no variable of ours redirects.
    const QDir configHome(QDir::fromNativeSeparators(qEnvironmentVariable("APPDATA")));
#else
    const QDir configHome(configHome_.path());
#endif
    QCOMPARE(DefaultSettingsFile(), configHome.filePath(QStringLiteral("Orvane Electronics/VELMORPE.ini")));
}

void RememberedTest::recentFilesAreNewestFirstOnceEachAtMostEight_data()
{
    // Steps: "+name" adds, "-name" removes; `stored` is the list read back at start.
    QTest::addColumn<QStringList>("stored");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("expected");
    const auto names = [](int from, int to) {
        QStringList list;
        for (int n = from; n >= to; --n)
            list << QStringLiteral("/c/%1.VPE").arg(n);
        return list;
    };
    QTest::newRow("newest first") << QStringList{} << QStringList{"+/c/a.VPE", "+/c/b.json"}
                                  << QStringList{"/c/b.json", "/c/a.VPE"};
    QTest::newRow("used again goes to the top, once")
        << QStringList{} << QStringList{"+/c/a.VPE", "+/c/b.VPE", "+/c/a.VPE"} << QStringList{"/c/a.VPE", "/c/b.VPE"};
    QTest::newRow("the same file by another spelling")
        << QStringList{} << QStringList{"+/c/a.VPE", "+/c/x/../a.VPE", "+/c//b.VPE"}
        << QStringList{"/c/b.VPE", "/c/a.VPE"};
    QTest::newRow("a ninth drops the oldest")
        << QStringList{} << QStringList{"+/c/1.VPE", "+/c/2.VPE", "+/c/3.VPE", "+/c/4.VPE", "+/c/5.VPE",
                                        "+/c/6.VPE", "+/c/7.VPE", "+/c/8.VPE", "+/c/9.VPE"}
        << names(9, 2);
    QTest::newRow("removed") << QStringList{"/c/a.VPE", "/c/b.VPE", "/c/c.VPE"} << QStringList{"-/c/b.VPE"}
                             << QStringList{"/c/a.VPE", "/c/c.VPE"};
    QTest::newRow("removing one not there")
        << QStringList{"/c/a.VPE"} << QStringList{"-/c/z.VPE"} << QStringList{"/c/a.VPE"};
    QTest::newRow("blank names are no files")
        << QStringList{"", " ", "/c/a.VPE"} << QStringList{"+ ", "+"} << QStringList{"/c/a.VPE"};
    QTest::newRow("a stored list with repeats and too many")
        << (QStringList{"/c/9.VPE", "/c/9.VPE"} + names(8, 1)) << QStringList{} << names(9, 2);
}

void RememberedTest::recentFilesAreNewestFirstOnceEachAtMostEight()
{
    QFETCH(QStringList, stored);
    QFETCH(QStringList, steps);
    QFETCH(QStringList, expected);
    RecentFiles recent(stored);
    for (const QString& step : steps) {
        if (step.startsWith(QLatin1Char('+')))
            recent.Add(step.mid(1));
        else
            recent.Remove(step.mid(1));
    }
    QCOMPARE(recent.Paths(), expected);
}

void RememberedTest::openedAndSavedFilesAreOfferedAgainNextRun()
{
    RememberingFixture run;
    const QString opened = run.Sample(QStringLiteral("cab & one.VPE"));
    const QString saved = run.dir.filePath(QStringLiteral("two.json"));
    QCOMPARE(run.editor.Window().Menu().recentMenu->isEnabled(), false);
    run.prompts.openNames = {opened};
    run.editor.Documents().Open();
    run.prompts.saveNames = {saved};
    run.editor.Documents().SaveAs();
    // The same file again and again is there once; "&" is shown, not taken as a mnemonic.
    run.editor.Documents().Save();
    QCOMPARE(run.RecentItems(), (QStringList{"&1 two.json", "&2 cab && one.VPE"}));
    QVERIFY(run.editor.Window().Menu().recentMenu->isEnabled());

    FakePrompts prompts;
    FakeHid hid;
    Editor next(prompts, hid, run.settingsFile);
    const QList<QAction*> items = next.Window().Menu().recentMenu->actions();
    QCOMPARE(items.size(), 2);
    QCOMPARE(items.at(1)->toolTip(), QDir::toNativeSeparators(opened));
    // Picked from the menu it opens as File > Open does.
    items.at(1)->trigger();
    QCOMPARE(next.GetDocument().FileName(), opened);
    QCOMPARE(next.Settings().Recent().Paths(), (QStringList{opened, saved}));
}

void RememberedTest::fileDialogsStartInTheFolderLastUsed()
{
    RememberingFixture run;
    run.editor.Documents().Open();  // cancelled: nothing used yet
    QCOMPARE(run.prompts.openFolders, QStringList{QString()});
    QVERIFY(QDir(run.dir.path()).mkdir(QStringLiteral("cabinets")));
    const QString file = run.Sample(QStringLiteral("cabinets/one.VPE"));
    run.prompts.openNames = {file};
    run.editor.Documents().Open();
    run.editor.Documents().New();
    run.editor.Documents().Open();
    run.editor.Documents().SaveAs();
    const QString folder = run.dir.filePath(QStringLiteral("cabinets"));
    QCOMPARE(run.prompts.openFolders.last(), folder);
    // An unnamed document is offered the folder; a named one its own name, as before.
    QCOMPARE(run.prompts.saveStartNames.last(), folder + QLatin1Char('/'));
    run.prompts.openNames = {file};
    run.editor.Documents().Open();
    run.editor.Documents().SaveAs();
    QCOMPARE(run.prompts.saveStartNames.last(), file);
}

void RememberedTest::vanishedRecentFileIsSaidAndTakenOffTheList()
{
    RememberingFixture run;
    const QString kept = run.Sample(QStringLiteral("kept.VPE"));
    const QString gone = run.Sample(QStringLiteral("gone.VPE"));
    for (const QString& path : {kept, gone}) {
        run.prompts.openNames = {path};
        run.editor.Documents().Open();
    }
    QVERIFY(QFile::remove(gone));
    run.prompts.messages.clear();
    run.editor.Window().Menu().recentMenu->actions().first()->trigger();
    QCOMPARE(run.prompts.messages.size(), std::size_t{1});
    QCOMPARE(run.prompts.messages.front().text, RecentFileGoneMessage(gone));
    QVERIFY(run.prompts.messages.front().text.contains(QStringLiteral("gone.VPE")));
    QCOMPARE(run.RecentItems(), QStringList{"&1 kept.VPE"});
    // The document open before is untouched, and the list stays short in the next run too.
    QCOMPARE(run.editor.GetDocument().FileName(), gone);
    QCOMPARE(EditorSettings(run.settingsFile).Recent().Paths(), QStringList{kept});
}

void RememberedTest::windowComesBackWhereAndAsLargeAsItWasClosed()
{
    QRect closedAt;
    QTemporaryDir dir;
    const QString settingsFile = dir.filePath(QStringLiteral("VELMORPE.ini"));
    {
        FakePrompts prompts;
        FakeHid hid;
        Editor first(prompts, hid, settingsFile);
        QVERIFY(!RestoreWindowPlacement(first.Window(), first.Settings()));  // first start: as today
        first.Window().setGeometry(120, 90, 900, 640);
        first.Window().show();
        QVERIFY(QTest::qWaitForWindowExposed(&first.Window()));
        closedAt = first.Window().geometry();
        QVERIFY(first.Window().close());
    }
    FakePrompts prompts;
    FakeHid hid;
    Editor next(prompts, hid, settingsFile);
    QVERIFY(RestoreWindowPlacement(next.Window(), next.Settings()));
    next.Window().show();
    QVERIFY(QTest::qWaitForWindowExposed(&next.Window()));
    QCOMPARE(next.Window().geometry(), closedAt);
}

void RememberedTest::unusableSettingsFileNeverStopsTheEditor_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("writable");
    QTest::newRow("garbage") << QByteArray("\x00\xff[Files\nRecent=@Variant(\x7f\x01\nGeometry=@ByteArray(", 44)
                             << true;
    QTest::newRow("wrong types") << QByteArray("[Files]\nRecent=@Variant(\\0\\0\\0\\x7f)\n[Window]\nGeometry=12\n")
                                 << true;
    QTest::newRow("its folder is a file") << QByteArray() << false;
}

void RememberedTest::unusableSettingsFileNeverStopsTheEditor()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, writable);
    QTemporaryDir dir;
    QString settingsFile = dir.filePath(QStringLiteral("VELMORPE.ini"));
    if (writable) {
        WriteBytes(settingsFile, content);
    } else {
        WriteBytes(dir.filePath(QStringLiteral("folder")), "a file");
        settingsFile = dir.filePath(QStringLiteral("folder/VELMORPE.ini"));
    }
    FakePrompts prompts;
    FakeHid hid;
    Editor editor(prompts, hid, settingsFile);
    // Whatever was read back, the window still comes up somewhere usable.
    RestoreWindowPlacement(editor.Window(), editor.Settings());
    QVERIFY(editor.Settings().Recent().Paths().size() <= RecentFiles::kMaxCount);
    const QString file = dir.filePath(QStringLiteral("one.VPE"));
    WriteBytes(file, FileBytesOf(SampleImage()));
    prompts.openNames = {file};
    editor.Documents().Open();
    QCOMPARE(editor.GetDocument().FileName(), file);
    QCOMPARE(editor.Settings().Recent().Paths().first(), file);
    QCOMPARE(editor.Window().Menu().recentMenu->actions().first()->toolTip(), QDir::toNativeSeparators(file));
    QVERIFY(prompts.messages.empty());
}

QTEST_MAIN(RememberedTest)
#include "remembered_test.moc"
