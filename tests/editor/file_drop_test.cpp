// SPDX-License-Identifier: MIT
// A configuration file dropped on the window opens, asking to save first as File > Open does.
#include <QDir>
#include <QMimeData>
#include <QTemporaryDir>
#include <QtTest>

#include "document_fixture.h"
#include "editor/commands/file_drop.h"
#include "editor_fixture.h"

using namespace vpe::editor;  // NOLINT(google-build-using-namespace)

namespace {

// Drags `urls` over the window and drops them there, as a file manager does; whether the
// window took the drag in.
bool DropOn(QWidget* window, const QList<QUrl>& urls)
{
    // Both events hold only a pointer to this data, so it has to outlive them.
    QMimeData data;
    data.setUrls(urls);
    const QPoint at = window->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window, &enter);
    // A real drag that is refused on entry never ends in a drop, so none is sent here either.
    if (!enter.isAccepted())
        return false;
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window, &drop);
    return drop.isAccepted();
}

}  // namespace

Q_DECLARE_METATYPE(Prompts::Answer)

class FileDropTest final : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs the slot ending in _data first, then its namesake once for each row of the
    // table.
    void onlyOneConfigurationFileIsTaken_data();
    void onlyOneConfigurationFileIsTaken();
    void droppedFileOpensAfterTheSavePrompt_data();
    void droppedFileOpensAfterTheSavePrompt();
};

void FileDropTest::onlyOneConfigurationFileIsTaken_data()
{
    QTest::addColumn<QList<QUrl>>("urls");
    QTest::addColumn<bool>("taken");
    const auto local = [](const char* path) { return QUrl::fromLocalFile(QString::fromLatin1(path)); };
    QTest::newRow(".VPE") << QList<QUrl>{local("/cab/one.VPE")} << true;
    QTest::newRow(".vpe") << QList<QUrl>{local("/cab/one.vpe")} << true;
    QTest::newRow(".json") << QList<QUrl>{local("/cab/one.json")} << true;
    QTest::newRow(".JSON") << QList<QUrl>{local("/cab/one.JSON")} << true;
    QTest::newRow("a text file") << QList<QUrl>{local("/cab/one.txt")} << false;
    // The whole name is VPE, but without a dot it has no suffix to match.
    QTest::newRow("no suffix") << QList<QUrl>{local("/cab/VPE")} << false;
    QTest::newRow("two files") << QList<QUrl>{local("/cab/one.VPE"), local("/cab/two.VPE")} << false;
    // The path ends in .VPE, yet the URL is not a local file.
    QTest::newRow("a web address") << QList<QUrl>{QUrl(QStringLiteral("https://example.org/one.VPE"))} << false;
    QTest::newRow("nothing") << QList<QUrl>{} << false;
}

void FileDropTest::onlyOneConfigurationFileIsTaken()
{
    QFETCH(QList<QUrl>, urls);
    QFETCH(bool, taken);
    QCOMPARE(DroppedConfigFile(urls).has_value(), taken);
    EditorFixture f;
    // The same rows go through the window, so its drag handling must agree with DroppedConfigFile.
    // The test creates none of these files.
    QCOMPARE(DropOn(f.window, urls), taken);
}

void FileDropTest::droppedFileOpensAfterTheSavePrompt_data()
{
    QTest::addColumn<Prompts::Answer>("answer");
    QTest::addColumn<bool>("opened");
    QTest::newRow("No: opens") << Prompts::Answer::No << true;
    QTest::newRow("Cancel: stays") << Prompts::Answer::Cancel << false;
}

void FileDropTest::droppedFileOpensAfterTheSavePrompt()
{
    QFETCH(Prompts::Answer, answer);
    QFETCH(bool, opened);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("cabinet.VPE"));
    WriteBytes(path, FileBytesOf(SampleImage()));
    EditorFixture f;
    // Without an unsaved edit there would be no question to answer. The edited image is kept to
    // show that Cancel loses nothing.
    f.document.SetKey(3, 62);
    const vpe::ConfigImage edited = f.document.Image();
    f.prompts.answers.push_back(answer);

    QVERIFY(DropOn(f.window, {QUrl::fromLocalFile(path)}));

    // The file may open after the drop event has returned, so this waits for the prompt. It must
    // come before the file name check: on Cancel the name is empty from the start, and that check
    // alone would pass before anything had happened.
    QTRY_COMPARE(f.prompts.messages.size(), std::size_t(1));
    QCOMPARE(f.prompts.messages.front().title, QStringLiteral("Save File?"));
    QTRY_COMPARE(f.document.FileName(), opened ? path : QString());
    // The loaded image is compared with the normalized sample, not with the sample as written.
    QCOMPARE(f.document.Image(), opened ? Normalized(SampleImage()) : edited);
}

QTEST_MAIN(FileDropTest)
#include "file_drop_test.moc"
