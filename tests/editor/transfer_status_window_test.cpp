// SPDX-License-Identifier: MIT
#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QtTest>

#include "data/artwork.h"
#include "editor/transfer/transfer_status_window.h"

using vpe::editor::ProgressPercent;
using vpe::editor::TransferStatusWindow;

// Checks the window shown while a configuration is transferred: how a percentage is taken from its
// status text, how the bar follows that text, and what the window does when asked to close. Qt
// Test runs each private slot as a test and calls the slot of the same name ending in _data first
// to supply its rows. Each widget test builds its own owner and status window, so no state passes
// between tests.
class TransferStatusWindowTest final : public QObject {
    Q_OBJECT
private slots:
    void progressTextsEndInTheShareDone_data();
    void progressTextsEndInTheShareDone();
    void barFollowsTheTextUnderIt();
    void titleFitsWhole();
    void carriesTheDialogIconNotItsOwners();
    void askingToCloseSaysWhyItStays_data();
    void askingToCloseSaysWhyItStays();
};

void TransferStatusWindowTest::progressTextsEndInTheShareDone_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("percent");  // -1: none
    QTest::newRow("write") << "Writing configuration - 45%" << 45;
    QTest::newRow("read, done") << "Reading configuration - 100%" << 100;
    QTest::newRow("first register") << "Writing configuration - 1%" << 1;
    QTest::newRow("before the transfer") << "Initializing..." << -1;
    // A percent sign alone is not enough: this text contains 50% but must give no value, because
    // the share has to end the text.
    QTest::newRow("a share not at the end") << "50% of nothing" << -1;
}

void TransferStatusWindowTest::progressTextsEndInTheShareDone()
{
    QFETCH(QString, text);
    QFETCH(int, percent);
    // The row's -1 becomes an empty optional, so a text without a share is told apart from a real
    // 0%.
    QCOMPARE(ProgressPercent(text), percent < 0 ? std::nullopt : std::optional<int>(percent));
}

void TransferStatusWindowTest::barFollowsTheTextUnderIt()
{
    // Declared before the status window so that it is destroyed after it; a parent destroyed first
    // would delete a child that lives on the stack.
    QWidget owner;
    TransferStatusWindow status(vpe::TwipsPerPixel::ForDpi(96), &owner);
    status.ShowModeless();
    QCOMPARE(status.ProgressBar()->value(), 0);
    status.SetStatus(QStringLiteral("Writing configuration - 45%"));
    QCOMPARE(status.ProgressBar()->value(), 45);
    // A second text shows that the bar keeps following, not just that the first one set it.
    status.SetStatus(QStringLiteral("Writing configuration - 46%"));
    QCOMPARE(status.ProgressBar()->value(), 46);
    // Under the text, inside the window.
    QVERIFY(status.ProgressBar()->geometry().top() > status.StatusLabel()->geometry().top());
    QVERIFY(status.rect().contains(status.ProgressBar()->geometry()));
    QVERIFY(!status.ProgressBar()->accessibleName().isEmpty());
}

void TransferStatusWindowTest::titleFitsWhole()
{
    QWidget owner;
    TransferStatusWindow status(vpe::TwipsPerPixel::ForDpi(96), &owner);
    QFont bold = QApplication::font();
    bold.setBold(true);
    // The title beside an icon and three buttons of a window manager's title bar.
    QVERIFY(status.width() >= QFontMetrics(bold).horizontalAdvance(status.windowTitle()) + 4 * 20);
}

void TransferStatusWindowTest::carriesTheDialogIconNotItsOwners()
{
    QWidget owner;
    owner.setWindowIcon(vpe::AppIcon());
    const TransferStatusWindow status(vpe::TwipsPerPixel::ForDpi(96), &owner);
    // QIcon has no equality operator, so the sets of available sizes stand in for the icons.
    QCOMPARE(status.windowIcon().availableSizes(), vpe::DialogIcon().availableSizes());
}

void TransferStatusWindowTest::askingToCloseSaysWhyItStays_data()
{
    QTest::addColumn<bool>("escape");
    QTest::newRow("close box") << false;
    QTest::newRow("Escape") << true;
}

void TransferStatusWindowTest::askingToCloseSaysWhyItStays()
{
    QFETCH(bool, escape);
    QWidget owner;
    TransferStatusWindow status(vpe::TwipsPerPixel::ForDpi(96), &owner);
    status.ShowModeless();
    QVERIFY(QTest::qWaitForWindowExposed(&status));
    // Hidden until someone asks to close, so the later visibility check proves that the request
    // revealed it.
    QVERIFY(!status.CannotStopNote()->isVisible());
    if (escape)
        QTest::keyClick(&status, Qt::Key_Escape);
    else
        QVERIFY(!status.close());
    QVERIFY(status.isVisible());
    QVERIFY(status.CannotStopNote()->isVisible());
    QVERIFY2(status.CannotStopNote()->text().contains(QStringLiteral("cannot be stopped")),
             qPrintable(status.CannotStopNote()->text()));
    // The note appears late, so its place is checked once it is showing.
    QVERIFY(status.rect().contains(status.CannotStopNote()->geometry()));
}

QTEST_MAIN(TransferStatusWindowTest)
#include "transfer_status_window_test.moc"
