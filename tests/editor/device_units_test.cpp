// SPDX-License-Identifier: MIT
// Choosing among several boards in the real UnitChoiceDialog: the buttons offered, their
// serial texts, the unit that receives the transfer, the way out, and the two windows' design.
#include <QAbstractEventDispatcher>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QtTest>

#include "device_fixture.h"
#include "device/transfer.h"
#include "editor/dialogs/qt_prompts.h"

using namespace vpe::editor;  // NOLINT(google-build-using-namespace)

using vpe::test::SimBoard;

namespace {

// Waits for the unit buttons to be offered, notes what the window shows, then answers:
// a unit button 1..4, kCancelButton or kEscape.
class UnitAnswerer final : public QObject {
public:
    static constexpr int kCancelButton = 0;
    static constexpr int kEscape = -1;

    UnitAnswerer(DevicePrompts& prompts, int answer) : prompts_(prompts), answer_(answer)
    {
        connect(&timer_, &QTimer::timeout, this, [this] { Poll(); });
        timer_.start(5);
    }

    bool answered = false;
    QStringList offered;  // captions of the visible unit buttons
    QString label;
    QString title;
    bool statusUp = false;

private:
    void Poll()
    {
        UnitChoiceDialog* window = prompts_.realUnits.get();
        if (window == nullptr || !window->isVisible() || !window->UnitButton(1)->isVisible())
            return;
        timer_.stop();
        answered = true;
        for (int unit = 1; unit <= 4; ++unit)
            if (window->UnitButton(unit)->isVisible())
                offered.append(window->UnitButton(unit)->text());
        label = window->Prompt()->text();
        title = window->windowTitle();
        statusUp = DevicePrompts::VisibleStatus() != nullptr;
        if (answer_ == kEscape)
            QTest::keyClick(window, Qt::Key_Escape);
        else if (answer_ == kCancelButton)
            QTest::mouseClick(window->CancelButton(), Qt::LeftButton);
        else
            QTest::mouseClick(window->UnitButton(answer_), Qt::LeftButton);
    }

    DevicePrompts& prompts_;
    int answer_;
    QTimer timer_;
};

// Counts a label's paints and notes the text it held at the last one.
class PaintCounter final : public QObject {
public:
    int count = 0;
    QString lastText;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            ++count;
            if (const auto* label = qobject_cast<QLabel*>(watched))
                lastText = label->text();
        }
        return false;
    }
};

bool HasRegisterReports(const std::vector<std::string>& log)
{
    for (const std::string& line : log)
        if (line.rfind("02 81", 0) == 0 || line.rfind("02 82", 0) == 0)
            return true;
    return false;
}

SimBoard Board(std::string_view serial, bool failOpen = false)
{
    SimBoard board = SimBoard::WithSerial(serial);
    board.failOpen = failOpen;
    return board;
}

}  // namespace

class DeviceUnitsTest final : public QObject {
    Q_OBJECT
private slots:
    void oneBoardIsUsedWithoutAsking();
    void unitChoice_data();
    void unitChoice();
    void cancelledChoice_data();
    void cancelledChoice();
    void cancelWhileTheWindowIsShown();
    void keyboardPicksTheFocusedUnit_data();
    void keyboardPicksTheFocusedUnit();
    void waitingSleepsBetweenEvents();
    void unitWindowDesign();
    void statusWindowDesign();
    void choiceSaysWhatTheUnitIsFor_data();
    void choiceSaysWhatTheUnitIsFor();
    void heldBackTextIsPainted();
    void realDialogsEndToEnd();
};

void DeviceUnitsTest::oneBoardIsUsedWithoutAsking()
{
    DeviceFixture f;
    f.prompts.useRealUnits = true;
    f.Plug(1, Board("1001"));

    f.Write();

    QVERIFY(f.prompts.realUnits != nullptr);
    QVERIFY(!f.prompts.realUnits->isVisible());
    QCOMPARE(f.prompts.realUnits->windowTitle(), QStringLiteral("Detecting Multiple Units..."));
    // No serial-number query before the write: one after it, for the success message.
    QCOMPARE(Join(f.sim.LogLines(1)), Join(WriteLog(vpe::DefaultImage())));
    QCOMPARE(f.prompts.shown.back().title, QStringLiteral("Programmed"));
}

void DeviceUnitsTest::unitChoice_data()
{
    // per unit 1..4; "-" no board, "!" a board that will not open, "~" before a serial: one that fails a write
    QTest::addColumn<QStringList>("serials");
    QTest::addColumn<int>("pick");
    QTest::addColumn<QStringList>("offered");
    QTest::addColumn<QString>("message");

    // The success message names the board written, as its unit button did.
    QTest::newRow("two boards, the second picked")
        << QStringList{"0123", "1234", "-", "-"} << 2 << QStringList{"Unit 1236", "Unit 12340"}
        << "VELMOR-PE Programmed Successfully\n\nBoard: Unit 12340";
    QTest::newRow("units 1, 2 and 4: unit 4 is never asked")
        << QStringList{"1001", "1002", "-", "1004"} << 1 << QStringList{"Unit 10012", "Unit 10023"}
        << "VELMOR-PE Programmed Successfully\n\nBoard: Unit 10012";
    QTest::newRow("three boards") << QStringList{"1001", "1002", "1003", "-"} << 3
                                  << QStringList{"Unit 10012", "Unit 10023", "Unit 10034"}
                                  << "VELMOR-PE Programmed Successfully\n\nBoard: Unit 10034";
    QTest::newRow("four boards, odd serials")
        << QStringList{"0000", "12", "A1", ""} << 4 << QStringList{"Unit 00", "Unit 123", "Unit A11", "Unit 0"}
        << "VELMOR-PE Programmed Successfully\n\nBoard: Unit 0";
    // A failed write says which board may now hold a partly written configuration.
    QTest::newRow("the picked board fails the write")
        << QStringList{"1001", "~1002", "-", "-"} << 2 << QStringList{"Unit 10012", "Unit 10023"}
        << FailedWriteMessage() + "\n\nBoard: Unit 10023";
    QTest::newRow("unit 1 does not open: still offered, then not found")
        << QStringList{"!", "1234", "-", "-"} << 1 << QStringList{"Unit ", "Unit 12340"} << DeviceNotFoundMessage();
}

// The picked unit alone receives the write; every probed unit was asked its serial number once.
void DeviceUnitsTest::unitChoice()
{
    QFETCH(QStringList, serials);
    QFETCH(int, pick);
    QFETCH(QStringList, offered);
    QFETCH(QString, message);
    DeviceFixture f;
    f.prompts.useRealUnits = true;
    for (int unit = 1; unit <= 4; ++unit) {
        QString serial = serials[unit - 1];
        const bool failsWrite = serial.startsWith(QLatin1Char('~'));
        serial.remove(QLatin1Char('~'));
        if (serial == QLatin1String("-"))
            continue;
        SimBoard board = Board(serial == QLatin1String("!") ? "" : serial.toStdString(), serial == QLatin1String("!"));
        if (failsWrite)
            board.failAtRegister = 1;
        f.Plug(unit, board);
    }
    UnitAnswerer answerer(f.prompts, pick);

    f.Write();

    QVERIFY(answerer.answered);
    QCOMPARE(answerer.offered, offered);
    QCOMPARE(answerer.label, QStringLiteral("Select Unit to Write"));
    QCOMPARE(answerer.title, QStringLiteral("Multiple Units Detected!"));
    QVERIFY(answerer.statusUp);
    QCOMPARE(f.prompts.shown.back().text, message);

    UnitChoiceDialog& window = *f.prompts.realUnits;
    QVERIFY(!window.isVisible());
    for (int unit = 1; unit <= 4; ++unit)
        QVERIFY(window.UnitButton(unit)->isHidden());
    QVERIFY(window.CancelButton()->isHidden());
    QCOMPARE(window.UnitChoice(), pick);

    for (int unit = 1; unit <= 4; ++unit) {
        const auto log = f.sim.LogLines(unit);
        const bool probed = unit <= offered.size() && serials[unit - 1] != QLatin1String("!");
        const bool failed = unit == pick && serials[unit - 1].startsWith(QLatin1Char('~'));
        const bool written = unit == pick && message.startsWith(QLatin1String("VELMOR"));
        std::vector<std::string> expected;
        if (probed)
            expected = {"open", vpe::test::SerialQueryLine(), "close"};
        if (written) {
            // The unit button showed the serial number: the board is not asked it again.
            const auto write = WriteLog(vpe::DefaultImage(), SerialAsked::No);
            expected.insert(expected.end(), write.begin(), write.end());
        }
        if (failed)
            expected.insert(expected.end(), {"open", "02 81 00 01 08 00 fail", "close"});
        QCOMPARE(Join(log), Join(expected));
    }
}

void DeviceUnitsTest::choiceSaysWhatTheUnitIsFor_data()
{
    QTest::addColumn<BoardCommand>("command");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("success");
    QTest::newRow("write") << BoardCommand::Write << "Select Unit to Write"
                           << "VELMOR-PE Programmed Successfully";
    QTest::newRow("read") << BoardCommand::Read << "Select Unit to Read"
                          << "Configuration File Read Successfully From The VELMORPE Device";
    QTest::newRow("verify") << BoardCommand::Verify << "Select Unit to Verify"
                            << "The VELMOR-PE holds exactly this configuration.";
}

// The choice names the command it is for: a user about to write must not be told "Read".
void DeviceUnitsTest::choiceSaysWhatTheUnitIsFor()
{
    QFETCH(BoardCommand, command);
    QFETCH(QString, label);
    QFETCH(QString, success);
    DeviceFixture f;
    f.prompts.useRealUnits = true;
    // Boards holding the document, so that a verify finds them equal.
    f.PlugWithImage(1, f.document->Image(), "1001");
    f.PlugWithImage(2, f.document->Image(), "1002");
    UnitAnswerer answerer(f.prompts, 2);

    f.Run(command);

    QVERIFY(answerer.answered);
    QCOMPARE(answerer.label, label);
    // Each success names the board it was about.
    QVERIFY(!f.prompts.shown.empty());
    QCOMPARE(f.prompts.shown.back().text, success + QStringLiteral("\n\nBoard: Unit 10023"));
}

void DeviceUnitsTest::cancelledChoice_data()
{
    QTest::addColumn<bool>("read");
    QTest::addColumn<int>("answer");
    QTest::newRow("write, Cancel") << false << UnitAnswerer::kCancelButton;
    QTest::newRow("read, Cancel") << true << UnitAnswerer::kCancelButton;
    QTest::newRow("read, Escape") << true << UnitAnswerer::kEscape;
}

// A Cancel that comes as soon as the window is up ends the choice.
void DeviceUnitsTest::cancelWhileTheWindowIsShown()
{
    UnitChoiceDialog window(vpe::TwipsPerPixel{15.0});
    QTimer::singleShot(0, &window, [&window] { QTest::mouseClick(window.CancelButton(), Qt::LeftButton); });
    // Ends a wait that missed the Cancel, so that the fault shows as a wrong answer, not a hang.
    QTimer::singleShot(2000, &window, [&window] { QTest::mouseClick(window.UnitButton(1), Qt::LeftButton); });
    QCOMPARE(window.ChooseAmong(2), 0);
}

// A cancelled choice ends the command: no transfer, no message, the document as it was.
void DeviceUnitsTest::cancelledChoice()
{
    QFETCH(bool, read);
    QFETCH(int, answer);
    DeviceFixture f;
    f.prompts.useRealUnits = true;
    f.PlugWithImage(1, SampleImage(), "1001");
    f.PlugWithImage(2, SampleImage(), "1002");
    f.window->Doc().SetFileName(QStringLiteral("/tmp/cabinet.VPE"));
    UnitAnswerer answerer(f.prompts, answer);

    read ? f.Read() : f.Write();

    QVERIFY(answerer.answered);
    QVERIFY(f.prompts.shown.empty());
    QVERIFY(!HasRegisterReports(f.sim.LogLines(1)));
    QVERIFY(!HasRegisterReports(f.sim.LogLines(2)));
    QCOMPARE(f.window->Doc().Image(), vpe::DefaultImage());
    QVERIFY(!f.window->Doc().Modified());
    QCOMPARE(f.window->Doc().FileName(), QStringLiteral("/tmp/cabinet.VPE"));
    QCOMPARE(DevicePrompts::StatusWindows(), 0);
    QVERIFY(!f.prompts.realUnits->isVisible());
    QVERIFY(!f.Busy());

    // The window is ready for the next command, which proceeds as usual.
    UnitAnswerer next(f.prompts, 2);
    f.Read();
    QVERIFY(next.answered);
    QCOMPARE(f.window->Doc().Image(), SampleImage());
}

void DeviceUnitsTest::keyboardPicksTheFocusedUnit_data()
{
    QTest::addColumn<int>("unit");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::newRow("Enter on unit 2") << 2 << int(Qt::Key_Return) << int(Qt::NoModifier);
    QTest::newRow("keypad Enter on unit 3") << 3 << int(Qt::Key_Enter) << int(Qt::KeypadModifier);
    QTest::newRow("Enter on unit 1") << 1 << int(Qt::Key_Return) << int(Qt::NoModifier);
    QTest::newRow("Space on unit 2") << 2 << int(Qt::Key_Space) << int(Qt::NoModifier);
    QTest::newRow("Enter on Cancel") << 0 << int(Qt::Key_Return) << int(Qt::NoModifier);
}

// Enter, keypad Enter and Space pick the unit whose button has the focus (0: Cancel).
void DeviceUnitsTest::keyboardPicksTheFocusedUnit()
{
    QFETCH(int, unit);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    UnitChoiceDialog window(vpe::TwipsPerPixel{15.0});
    QTimer::singleShot(0, &window, [&window, unit, key, modifiers] {
        QApplication::setActiveWindow(&window);
        (unit == 0 ? window.CancelButton() : window.UnitButton(unit))->setFocus(Qt::TabFocusReason);
        QWidget* focused = QApplication::focusWidget();
        QTest::keyClick(focused != nullptr ? focused : &window, static_cast<Qt::Key>(key),
                        Qt::KeyboardModifiers(modifiers));
    });
    // Ends a wait the key missed, so that the fault shows as a wrong answer, not a hang.
    QTimer::singleShot(2000, &window, [&window] { QTest::mouseClick(window.UnitButton(4), Qt::LeftButton); });
    QCOMPARE(window.ChooseAmong(4), unit);
}

// While the user makes up their mind, the loop waits for events instead of spinning: a
// spinning loop would wake thousands of times in the pause before the click.
void DeviceUnitsTest::waitingSleepsBetweenEvents()
{
    DeviceFixture f;
    f.prompts.useRealUnits = true;
    f.Plug(1, Board("1001"));
    f.Plug(2, Board("1002"));
    int wakes = 0;
    bool counting = false;
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    const auto connection = connect(dispatcher, &QAbstractEventDispatcher::awake, this, [&] { wakes += counting; });
    QTimer poll;
    connect(&poll, &QTimer::timeout, this, [&] {
        UnitChoiceDialog* window = f.prompts.realUnits.get();
        if (window == nullptr || !window->UnitButton(2)->isVisible())
            return;
        poll.stop();
        counting = true;
        QTimer::singleShot(300, window, [&, window] {
            counting = false;
            QTest::mouseClick(window->UnitButton(2), Qt::LeftButton);
        });
    });
    poll.start(5);

    f.Write();
    disconnect(connection);

    QCOMPARE(f.prompts.shown.back().title, QStringLiteral("Programmed"));
    QVERIFY2(wakes < 100, qPrintable(QStringLiteral("%1 wakes in 300 ms").arg(wakes)));
}

void DeviceUnitsTest::unitWindowDesign()
{
    UnitChoiceDialog window(vpe::TwipsPerPixel{15.0});
    QCOMPARE(window.objectName(), QStringLiteral("frmMultiUnits"));
    QCOMPARE(window.windowTitle(), QStringLiteral("Detecting Multiple Units..."));
    // 4320 twips wide; 2355 high and 360 more for the Cancel button's row.
    QCOMPARE(window.size(), QSize(288, 181));
    QCOMPARE(window.minimumSize(), window.maximumSize());
    const Qt::WindowFlags flags = window.windowFlags();
    QCOMPARE(flags & Qt::WindowType_Mask, Qt::Tool);
    QVERIFY(flags.testFlag(Qt::CustomizeWindowHint));
    QVERIFY(!flags.testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMinMaxButtonsHint));
    const std::array<QRect, 4> places{QRect(24, 24, 97, 33), QRect(160, 24, 113, 33), QRect(24, 96, 97, 33),
                                      QRect(160, 96, 105, 33)};
    for (int unit = 1; unit <= 4; ++unit) {
        QPushButton* button = window.UnitButton(unit);
        QCOMPARE(button->objectName(), QStringLiteral("SerialNo%1").arg(unit));
        QCOMPARE(button->text(), QStringLiteral("SN"));
        QVERIFY(button->isHidden());
        QCOMPARE(button->geometry(), places[static_cast<std::size_t>(unit - 1)]);
    }
    QCOMPARE(window.Prompt()->text(), QStringLiteral(" "));
    QCOMPARE(window.Prompt()->geometry(), QRect(96, 72, 121, 17));
    // The Cancel button clears the lower row and the right edge.
    const QRect cancel = window.CancelButton()->geometry();
    QVERIFY(cancel.top() > window.UnitButton(4)->geometry().bottom());
    QVERIFY(cancel.right() < window.width() && cancel.bottom() < window.height());
    QCOMPARE(window.CancelButton()->text(), QStringLiteral("Cancel"));
    QCOMPARE(window.UnitButton(1)->nextInFocusChain(), window.UnitButton(2));
    QCOMPARE(window.UnitButton(2)->nextInFocusChain(), window.UnitButton(3));
    QCOMPARE(window.UnitButton(3)->nextInFocusChain(), window.UnitButton(4));

    // The user cannot close it.
    window.ShowDetecting();
    QCOMPARE(window.windowTitle(), QStringLiteral("Detecting Multiple Units ..."));
    QVERIFY(!window.close());
    QTest::keyClick(&window, Qt::Key_Escape);
    QVERIFY(window.isVisible());
}

void DeviceUnitsTest::statusWindowDesign()
{
    DeviceFixture f;
    f.window->resize(800, 600);
    f.window->show();
    TransferStatusWindow status(vpe::TwipsPerPixel{15.0}, f.window);
    QCOMPARE(status.objectName(), QStringLiteral("frmStatus"));
    QCOMPARE(status.windowTitle(), QStringLiteral("VELMORPE Programmer"));
    // The design's width at least, wider where the title needs it; the progress bar below the text.
    QVERIFY(status.width() >= 208);
    QCOMPARE(status.minimumSize(), status.maximumSize());
    QCOMPARE(status.StatusLabel()->objectName(), QStringLiteral("lblStatus"));
    QCOMPARE(status.StatusLabel()->text(), QStringLiteral("Initializing..."));
    QCOMPARE(status.StatusLabel()->geometry(), QRect(8, 8, status.width() - 15, 33));
    const Qt::WindowFlags flags = status.windowFlags();
    QCOMPARE(flags & Qt::WindowType_Mask, Qt::Dialog);
    QVERIFY(!flags.testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMinMaxButtonsHint));
    QCOMPARE(status.parentWidget(), f.window);  // owned by the main window: no task-bar entry

    status.ShowModeless();
    QVERIFY(status.isVisible());
    QVERIFY(!status.isModal());
    QVERIFY((status.frameGeometry().center() - f.window->frameGeometry().center()).manhattanLength() <= 2);
    QVERIFY(!status.close());
    QTest::keyClick(&status, Qt::Key_Escape);
    QVERIFY(status.isVisible());
    status.SetStatus(QStringLiteral("Writing configuration - 50%"));
    QCOMPARE(status.StatusLabel()->text(), QStringLiteral("Writing configuration - 50%"));
}

// Texts may come faster than frames; the label and the bar then paint the latest one a frame
// later, also when no further text comes (a failed transfer's box waits over it).
void DeviceUnitsTest::heldBackTextIsPainted()
{
    DeviceFixture f;
    f.window->show();
    TransferStatusWindow status(vpe::TwipsPerPixel{15.0}, f.window);
    status.ShowModeless();
    QVERIFY(QTest::qWaitForWindowExposed(&status));
    PaintCounter paints;
    status.StatusLabel()->installEventFilter(&paints);
    PaintCounter barPaints;
    status.ProgressBar()->installEventFilter(&barPaints);
    for (int reg = 1; reg <= 94; ++reg)
        status.SetStatus(QString::fromStdString(vpe::ProgressText("Writing configuration - ", reg)));
    // A progress bar repaints at once on each step unless held back with the label.
    QVERIFY2(barPaints.count <= 1, qPrintable(QString::number(barPaints.count)));
    QTRY_COMPARE(paints.lastText, QStringLiteral("Writing configuration - 100%"));
    QTRY_VERIFY(barPaints.count >= 1);
    QCOMPARE(status.ProgressBar()->value(), 100);
}

// The real prompts: the unit window is created once and kept, the message box is a real one.
void DeviceUnitsTest::realDialogsEndToEnd()
{
    vpe::test::SimDir sim;
    sim.Activate();
    sim.WriteBoard(1, Board("1001"));
    sim.WriteBoard(2, Board("1002"));
    QtPrompts prompts;
    const auto hid = vpe::MakeRuntimeHidLibrary(VELMORPE_LIBRARY_FILE, [](const std::string&) {});
    Editor editor(prompts, *hid);
    auto* units = dynamic_cast<UnitChoiceDialog*>(&prompts.Units());
    QVERIFY(units != nullptr);
    QCOMPARE(&prompts.Units(), units);

    QString boxText;
    QTimer answer;
    connect(&answer, &QTimer::timeout, this, [&] {
        if (units->UnitButton(2)->isVisible()) {
            QTest::mouseClick(units->UnitButton(2), Qt::LeftButton);
        } else if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            boxText = box->text();
            box->accept();
        }
    });
    answer.start(10);

    QSignalSpy finished(&editor.Session(), &DeviceSession::finished);
    editor.Devices().Write(vpe::kProductId);
    QVERIFY(!finished.isEmpty() || finished.wait(20000));

    QCOMPARE(boxText, QStringLiteral("VELMOR-PE Programmed Successfully\n\nBoard: Unit 10023"));
    // The unit choice's look at the board (open, serial number, close), then the write.
    QCOMPARE(sim.LogLines(2).size(), 3U + WriteLog(editor.GetDocument().Image(), SerialAsked::No).size());
    QCOMPARE(&prompts.Units(), units);
    QVERIFY(!units->isVisible());
}

QTEST_MAIN(DeviceUnitsTest)
#include "device_units_test.moc"
