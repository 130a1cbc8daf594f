// SPDX-License-Identifier: MIT
// The menus and their wiring, the About box, and the real file dialogs behind the prompts.
#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QtTest>
#include <functional>

#include "about/about_dialog.h"
#include "document_fixture.h"
#include "modal.h"
#include "editor/views/menus.h"
#include "editor/dialogs/qt_prompts.h"

using namespace vpe::editor;  // NOLINT(google-build-using-namespace)

namespace {

QStringList NamesOf(const QList<QAction*>& actions)
{
    QStringList names;
    for (const QAction* action : actions)
        names << action->objectName();
    return names;
}

// The names the dialog's file list shows in its folder.
QStringList ListedNames(QFileDialog* dialog)
{
    auto* view = dialog->findChild<QListView*>(QStringLiteral("listView"));
    QStringList names;
    if (view == nullptr)
        return names;
    const QModelIndex root = view->rootIndex();
    for (int row = 0; row < view->model()->rowCount(root); ++row)
        names << view->model()->index(row, 0, root).data().toString();
    names.sort();
    return names;
}

// Makes the scratch folder the current one for the length of a test.
class InFolder final {
public:
    explicit InFolder(const QString& folder) : previous_(QDir::currentPath()) { QDir::setCurrent(folder); }
    ~InFolder() { QDir::setCurrent(previous_); }
    InFolder(const InFolder&) = delete;
    InFolder& operator=(const InFolder&) = delete;

private:
    QString previous_;
};

}  // namespace

class DocumentMenusTest final : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }
    void menusInOrder();
    void fileItems_data();
    void fileItems();
    void itemsRunTheirCommands();
    void shortcutsReachTheCommands();
    void aboutOpensTheAboutBoxModally();
    void realFileDialog_data();
    void realFileDialog();
    void configurationFilterIgnoresCase();
};

void DocumentMenusTest::menusInOrder()
{
    EditorFixture f;
    const MainMenu& menu = f.window->Menu();
    const QList<QAction*> bar = f.window->menuBar()->actions();
    QCOMPARE(bar.size(), 4);
    QCOMPARE(bar.at(0)->menu<QMenu*>(), menu.fileMenu);
    QCOMPARE(bar.at(1)->menu<QMenu*>(), menu.editMenu);
    QCOMPARE(bar.at(2)->menu<QMenu*>(), menu.toolsMenu);
    QCOMPARE(bar.at(3)->menu<QMenu*>(), menu.aboutMenu);
    QCOMPARE(menu.fileMenu->objectName(), QStringLiteral("file"));
    QCOMPARE(menu.aboutMenu->objectName(), QStringLiteral("about"));
    QCOMPARE(menu.fileMenu->title(), QStringLiteral("&File"));
    QCOMPARE(menu.aboutMenu->title(), QStringLiteral("&About"));
    QCOMPARE(NamesOf(menu.fileMenu->actions()),
             (QStringList{"fnew", "fopen", "frecent", "fsave", "fsaveas", "fwiring", "fspc1", "fsend", "fspc2",
                          "freceive", "fverify", "fspc3", "fexit"}));
    for (const QAction* action : menu.fileMenu->actions())
        QCOMPARE(action->isSeparator(), action->objectName().startsWith(QLatin1String("fspc")));
    QCOMPARE(NamesOf(menu.aboutMenu->actions()), QStringList{"aabout"});
    QCOMPARE(menu.aboutAction->text(), QStringLiteral("About..."));
    QCOMPARE(menu.readAction, f.window->findChild<QAction*>(QStringLiteral("freceive")));
}

void DocumentMenusTest::fileItems_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QKeySequence>("shortcut");
    QTest::newRow("fnew") << "fnew"
                          << "New" << QKeySequence(QStringLiteral("Ctrl+N"));
    QTest::newRow("fopen") << "fopen"
                           << "Open..." << QKeySequence(QStringLiteral("Ctrl+O"));
    QTest::newRow("fsave") << "fsave"
                           << "Save" << QKeySequence(QStringLiteral("Ctrl+S"));
    QTest::newRow("fsaveas") << "fsaveas"
                             << "Save As..." << QKeySequence();
    QTest::newRow("fwiring") << "fwiring"
                             << "Print Wiring Sheet..." << QKeySequence();
    QTest::newRow("fsend") << "fsend"
                           << "Write To VELMORPE" << QKeySequence();
    QTest::newRow("freceive") << "freceive"
                              << "Read From VELMORPE" << QKeySequence();
    QTest::newRow("fverify") << "fverify"
                             << "Verify Against VELMORPE" << QKeySequence();
    QTest::newRow("fexit") << "fexit"
                           << "Exit" << QKeySequence(QStringLiteral("Ctrl+Q"));
}

void DocumentMenusTest::fileItems()
{
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(QKeySequence, shortcut);
    EditorFixture f;
    const MainMenu& menu = f.window->Menu();
    const QAction* action = menu.fileMenu->findChild<QAction*>(name);
    QVERIFY(action == nullptr || action->parent() == menu.fileMenu);
    action = f.window->findChild<QAction*>(name);
    QVERIFY(action != nullptr);
    QCOMPARE(action->text(), caption);
    QCOMPARE(action->shortcut(), shortcut);
}

void DocumentMenusTest::itemsRunTheirCommands()
{
    DocumentFixture f;
    const MainMenu& menu = f.window->Menu();
    f.window->show();

    f.Modify();
    f.prompts.answers.push_back(Prompts::Answer::No);
    menu.newAction->trigger();
    QCOMPARE(f.SavePrompts(), 1);
    QCOMPARE(f.window->Doc().Image(), vpe::DefaultImage());

    menu.openAction->trigger();
    QCOMPARE(f.prompts.openAsked, 1);
    menu.saveAction->trigger();
    QCOMPARE(f.prompts.saveAsked, 1);
    menu.saveAsAction->trigger();
    QCOMPARE(f.prompts.saveAsked, 2);
    menu.exitAction->trigger();
    QVERIFY(!f.window->isVisible());
}

void DocumentMenusTest::shortcutsReachTheCommands()
{
    DocumentFixture f;
    f.window->show();
    QApplication::setActiveWindow(f.window);
    QVERIFY(QTest::qWaitForWindowActive(f.window));

    QTest::keyClick(f.window, Qt::Key_O, Qt::ControlModifier);
    QCOMPARE(f.prompts.openAsked, 1);
    QTest::keyClick(f.window, Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(f.prompts.saveAsked, 1);
    f.Modify();
    QTest::keyClick(f.window, Qt::Key_N, Qt::ControlModifier);
    QCOMPARE(f.SavePrompts(), 1);
    QTest::keyClick(f.window, Qt::Key_Q, Qt::ControlModifier);
    QCOMPARE(f.SavePrompts(), 2);
    QVERIFY(f.window->isVisible());  // the fake's empty queue answers Cancel
}

void DocumentMenusTest::aboutOpensTheAboutBoxModally()
{
    EditorFixture f;
    const MainMenu& menu = f.window->Menu();
    f.window->show();
    QWidget* owner = nullptr;
    bool modal = false;
    WhenModal<vpe::AboutDialog>([&](vpe::AboutDialog* box) {
        owner = box->parentWidget();
        modal = box->isModal();
        box->findChild<QPushButton*>()->click();
    });

    menu.aboutAction->trigger();

    QCOMPARE(owner, f.window);
    QVERIFY(modal);
    // Each opening starts afresh: nothing of the closed box stays behind.
    QVERIFY(f.window->findChildren<vpe::AboutDialog*>().isEmpty());
}

void DocumentMenusTest::realFileDialog_data()
{
    QTest::addColumn<bool>("save");
    QTest::addColumn<QString>("typed");  // empty: the dialog is cancelled
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<bool>("confirms");
    QTest::newRow("open: suffix added") << false << "board"
                                        << "board.VPE" << false;
    QTest::newRow("open: lower-case suffix kept") << false << "board.vpe"
                                                  << "board.vpe" << false;
    QTest::newRow("open: a name that does not exist yet") << false << "fresh.VPE"
                                                          << "fresh.VPE" << false;
    QTest::newRow("open: cancelled") << false << ""
                                     << "" << false;
    QTest::newRow("save: suffix added") << true << "fresh"
                                        << "fresh.VPE" << false;
    QTest::newRow("save: lower-case suffix kept") << true << "fresh.vpe"
                                                  << "fresh.vpe" << false;
    QTest::newRow("save: existing file confirmed") << true << "board"
                                                   << "board.VPE" << true;
    QTest::newRow("save: cancelled") << true << ""
                                     << "" << false;
}

void DocumentMenusTest::realFileDialog()
{
    QFETCH(bool, save);
    QFETCH(QString, typed);
    QFETCH(QString, chosen);
    QFETCH(bool, confirms);
    QTemporaryDir dir;
    WriteBytes(dir.filePath(QStringLiteral("board.VPE")), FileBytesOf(SampleImage()));
    WriteBytes(dir.filePath(QStringLiteral("board.vpe")), FileBytesOf(SampleImage()));
    const InFolder in(dir.path());
    QWidget owner;
    QtPrompts prompts;
    QString title;
    QStringList filters;
    QString selectedFilter;
    QString folder;
    QString suffix;
    bool qtDialog = false;
    QString confirmation;
    WhenModal<QFileDialog>([&](QFileDialog* dialog) {
        title = dialog->windowTitle();
        filters = dialog->nameFilters();
        selectedFilter = dialog->selectedNameFilter();
        folder = dialog->directory().absolutePath();
        suffix = dialog->defaultSuffix();
        qtDialog = dialog->testOption(QFileDialog::DontUseNativeDialog);
        if (typed.isEmpty()) {
            dialog->reject();
            return;
        }
        if (confirms)
            WhenModal<QMessageBox>([&](QMessageBox* box) {
                confirmation = box->text();
                box->button(QMessageBox::Yes)->click();
            });
        TypeFileName(*dialog, typed);
    });

    const QString answer = save ? prompts.SaveFileName(&owner, {}) : prompts.OpenFileName(&owner, {});

#ifdef Q_OS_WIN
    // Windows names files without regard to case: a name typed in another case than the file's
    // is that file, and the dialog answers with the file's own spelling.
    QCOMPARE(answer.compare(chosen.isEmpty() ? QString() : dir.filePath(chosen), Qt::CaseInsensitive), 0);
#else
    QCOMPARE(answer, chosen.isEmpty() ? QString() : dir.filePath(chosen));
#endif
    QCOMPARE(title, save ? QStringLiteral("Save Configuration File") : QStringLiteral("Open Configuration File"));
    QCOMPARE(filters, save ? SaveFilters() : OpenFilters());
    QCOMPARE(selectedFilter, filters.value(0));
    QCOMPARE(folder, QDir(dir.path()).absolutePath());
    QCOMPARE(suffix, QStringLiteral("VPE"));
    QVERIFY(qtDialog);
    QCOMPARE(confirmation.contains(QLatin1String("board.VPE")), confirms);
}

void DocumentMenusTest::configurationFilterIgnoresCase()
{
    QTemporaryDir dir;
    for (const char* name : {"upper.VPE", "lower.vpe", "mixed.Vpe", "readable.JSON", "notes.txt"})
        WriteBytes(dir.filePath(QString::fromLatin1(name)), "x");
    const InFolder in(dir.path());
    QtPrompts prompts;
    QStringList listed;
    WhenModal<QFileDialog>([&](QFileDialog* dialog) {
        // The list fills from a worker thread; wait for it, then leave.
        QTRY_COMPARE_WITH_TIMEOUT(ListedNames(dialog).size(), 4, 5000);
        listed = ListedNames(dialog);
        dialog->reject();
    });
    QCOMPARE(prompts.OpenFileName(nullptr, {}), QString());
    // Open's first filter lists both kinds of configuration file together.
    QCOMPARE(listed, (QStringList{"lower.vpe", "mixed.Vpe", "readable.JSON", "upper.VPE"}));
}

QTEST_MAIN(DocumentMenusTest)
#include "document_menus_test.moc"
