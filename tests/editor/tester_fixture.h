// SPDX-License-Identifier: MIT
#pragma once

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QtTest>

#include "core/config_image.h"
#include "editor/views/input_tester_window.h"
#include "editor/views/menus.h"
#include "editor_fixture.h"
#include "scan_codes.h"

namespace vpe::editor {

// A document with keys the presses below reach: Input7 sends A, Input3 Control+A, the keys a
// dialog would take for itself each have an input, the mouse buttons too, and Rotary 1A sends
// A while the rotary rows are in use.
struct TesterFixture : EditorFixture {
    const MainMenu& menu = window->Menu();
    InputTesterWindow* tester = nullptr;

    TesterFixture()
    {
        Document& doc = window->Doc();
        doc.SetKey(6, 4);
        doc.SetKey(2, 4);
        doc.SetModifier(2, {.ctrl = true}, true);
        doc.SetKey(4, 43);  // Tab
        doc.SetKey(5, 41);  // Escape
        doc.SetKey(8, 40);  // Enter
        doc.SetKey(9, 44);  // Space
        doc.SetKey(10, 82);  // Up
        doc.SetKey(11, 232);
        doc.SetKey(12, 234);
        doc.SetKey(13, 233);
        doc.SetModifier(13, {.shift = true}, true);
        doc.SetKey(vpe::kInputCount, 4);
        window->show();
        tester = ShowInputTester(*window);
    }

    // Whether the tester becomes the active window. Not QTest::qWaitForWindowActive: a window
    // counts as active there while its parent window is.
    bool TesterHasKeyboard() const
    {
        return QTest::qWaitFor([this] { return QApplication::activeWindow() == tester; });
    }

    // The widget that has the keyboard once the tester is up; keys go there as the user's would.
    static QWidget* KeyboardTarget()
    {
        QWidget* focus = QApplication::focusWidget();
        return focus != nullptr ? focus : QApplication::activeWindow();
    }

    // A key press delivered as the application delivers one: its shortcut check first.
    static void PressKey(quint32 scanCode, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
                         bool autoRepeat = false)
    {
        QWidget* target = KeyboardTarget();
        QVERIFY(target != nullptr);
        QKeyEvent shortcut(QEvent::ShortcutOverride, key, modifiers, scanCode, 0, 0, QString(), autoRepeat);
        QApplication::sendEvent(target, &shortcut);
        QVERIFY2(shortcut.isAccepted(), "a shortcut would take the key");
        QKeyEvent press(QEvent::KeyPress, key, modifiers, scanCode, 0, 0, QString(), autoRepeat);
        QApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, key, modifiers, scanCode, 0, 0, QString(), autoRepeat);
        QApplication::sendEvent(target, &release);
    }

    static void PressButton(QWidget* target, QEvent::Type type, Qt::MouseButton button,
                            Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        const QPointF at(5, 5);
        QMouseEvent press(type, at, target->mapToGlobal(at), button, button, modifiers);
        QApplication::sendEvent(target, &press);
    }

    // The entries whose rows are highlighted, input rows and AUX rows alike.
    QList<int> Highlighted() const
    {
        QList<int> entries;
        for (int i = 0; i < vpe::kInputCount; ++i)
            if (RowOf(*window, i).Highlighted())
                entries << i;
        for (int k = 0; k < vpe::kAuxCount; ++k)
            if (RowOf(*window, vpe::kInputCount + k).Highlighted())
                entries << vpe::kInputCount + k;
        return entries;
    }
};

}  // namespace vpe::editor
