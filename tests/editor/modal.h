// SPDX-License-Identifier: MIT
#pragma once

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QStringList>
#include <QTest>
#include <QTimer>
#include <functional>

namespace vpe::editor {

// Runs `act` on the first modal window of type T once it is up and has the keyboard, from
// inside its event loop. A window is shown before the platform activates it: keys sent in
// between reach no shortcut of the window, as none would reach a user's.
template <class T>
void WhenModal(std::function<void(T*)> act)
{
    auto* poll = new QTimer(qApp);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, act] {
        if (auto* window = qobject_cast<T*>(QApplication::activeModalWidget())) {
            poll->stop();
            poll->deleteLater();
            if (!QTest::qWaitFor([window] { return QApplication::activeWindow() == window; }))
                QTest::qFail("the modal window never became the active window", __FILE__, __LINE__);
            act(window);
        }
    });
    poll->start(10);
}

// The real file dialogs' filters, the first one chosen: Save offers the kinds it writes, Open
// lists both kinds the editor reads at once first.
inline QStringList SaveFilters() { return {"Configuration Files (*.VPE)", "Readable Configurations (*.json)"}; }
inline QStringList OpenFilters()
{
    return QStringList{"All Configurations (*.VPE *.json)"} + SaveFilters() + QStringList{"All Files (*.*)"};
}

// Types `name` into a Qt file dialog's name field as a user would, then presses Enter. The
// field has the focus first, so that the file list does not write over it.
inline void TypeFileName(QFileDialog& dialog, const QString& name)
{
    auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    QVERIFY(edit != nullptr);
    QApplication::setActiveWindow(&dialog);
    edit->setFocus();
    edit->clear();
    QTest::keyClicks(edit, name);
    QTest::keyClick(edit, Qt::Key_Return);
}

}  // namespace vpe::editor
