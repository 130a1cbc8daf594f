// SPDX-License-Identifier: MIT
#include <QtTest>

#include "editor/views/paint_hold.h"

using vpe::editor::PaintHold;

namespace {

constexpr int kNeverMs = 600000;

// Records each paint and whether the widget was enabled when it painted.
class PaintRecorder final : public QWidget {
public:
    explicit PaintRecorder(QWidget* parent) : QWidget(parent) { setGeometry(10, 10, 50, 20); }
    QList<bool> paints;

protected:
    void paintEvent(QPaintEvent*) override { paints << isEnabled(); }
};

// A window with a held panel holding one control, and a second window that can take the focus.
struct Windows {
    QWidget window;
    QWidget* panel = new QWidget(&window);
    PaintRecorder* control = new PaintRecorder(panel);
    QWidget other;

    Windows()
    {
        window.resize(200, 100);
        panel->setGeometry(0, 0, 100, 50);
        other.resize(100, 50);
    }
    bool Shown()
    {
        window.show();
        if (!QTest::qWaitForWindowActive(&window))
            return false;
        QCoreApplication::processEvents();
        control->paints.clear();
        return true;
    }
    bool OtherActive()
    {
        other.show();
        other.activateWindow();
        return QTest::qWaitForWindowActive(&other) && !window.isActiveWindow();
    }
    bool WindowActiveAgain()
    {
        other.hide();
        window.activateWindow();
        return QTest::qWaitForWindowActive(&window);
    }
};

}  // namespace

class PaintHoldTest final : public QObject {
    Q_OBJECT
private slots:
    void greyedAndBackWithinAFramePaintsOnceWhenTheWindowIsBack();
    void greyShowsOnceAFrameHasPassed();
    void enabledAgainInAnActiveWindowPaintsAtOnce();
    void anInactiveWindowPaintsAFrameLaterAtTheLatest();
};

// A transfer that ends at once: greyed, the focus away to the status window, enabled, the focus
// back. One repaint, with the control enabled, and none before the window is active again.
void PaintHoldTest::greyedAndBackWithinAFramePaintsOnceWhenTheWindowIsBack()
{
    Windows w;
    QVERIFY(w.Shown());
    PaintHold hold(*w.panel, kNeverMs);

    hold.Hold();
    w.control->setEnabled(false);
    QVERIFY(w.OtherActive());
    w.control->setEnabled(true);
    hold.HoldUntilActive();
    QCoreApplication::processEvents();
    QCOMPARE(w.control->paints, QList<bool>{});

    QVERIFY(w.WindowActiveAgain());
    QTRY_COMPARE(w.control->paints, QList<bool>{true});
    QTest::qWait(50);
    QCOMPARE(w.control->paints, QList<bool>{true});
    QVERIFY(!hold.Holding());
}

void PaintHoldTest::greyShowsOnceAFrameHasPassed()
{
    Windows w;
    QVERIFY(w.Shown());
    PaintHold hold(*w.panel, 1);

    hold.Hold();
    w.control->setEnabled(false);

    QTRY_COMPARE(w.control->paints, QList<bool>{false});
    QVERIFY(!hold.Holding());
}

void PaintHoldTest::enabledAgainInAnActiveWindowPaintsAtOnce()
{
    Windows w;
    QVERIFY(w.Shown());
    PaintHold hold(*w.panel, kNeverMs);
    hold.Hold();
    w.control->setEnabled(false);

    hold.HoldUntilActive();
    w.control->setEnabled(true);

    QVERIFY(!hold.Holding());
    QTRY_COMPARE(w.control->paints, QList<bool>{true});
}

// The user went to another program meanwhile: the window is not left unpainted.
void PaintHoldTest::anInactiveWindowPaintsAFrameLaterAtTheLatest()
{
    Windows w;
    QVERIFY(w.Shown());
    PaintHold hold(*w.panel, 1);
    QVERIFY(w.OtherActive());

    hold.HoldUntilActive();
    w.control->setEnabled(false);

    QTRY_COMPARE(w.control->paints, QList<bool>{false});
    QVERIFY(!w.window.isActiveWindow());
}

QTEST_MAIN(PaintHoldTest)
#include "paint_hold_test.moc"
