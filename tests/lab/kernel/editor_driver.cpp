// SPDX-License-Identifier: MIT
// Drives the whole editor, real dialogs and run-time bound board library included, through
// its menus as a user would, for the tests in the kernel lab's guest. Every message box is
// printed ("message: TEXT") and answered: No where it asks, OK elsewhere.
//
//   lab_editor_driver write-read IN.VPE OUT.VPE   open IN, write it into the board, read the
//                                                 board back and save what was read as OUT
//   lab_editor_driver start                       start, print the first message, answer it
//
// Exit status: 0 when every step went as planned, else 3, or the editor's own status.
#include <QAbstractButton>
#include <QAction>
#include <QFileInfo>
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMainWindow>
#include <QMessageBox>
#include <QTimer>
#include <cstdio>
#include <functional>

#include "editor/app.h"

namespace {

constexpr int kPollMs = 20;
constexpr int kGiveUpMs = 120'000;

QMainWindow* MainWindow()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* window = qobject_cast<QMainWindow*>(w); window && window->isVisible())
            return window;
    return nullptr;
}

bool Trigger(const QString& text)
{
    QMainWindow* window = MainWindow();
    if (!window)
        return false;
    for (QAction* action : window->findChildren<QAction*>())
        if (action->text().remove(QLatin1Char('&')) == text) {
            // From the event loop, not from the poll: a dialog the command opens runs a loop of
            // its own, in which the poll has to go on.
            QMetaObject::invokeMethod(action, &QAction::trigger, Qt::QueuedConnection);
            return true;
        }
    return false;
}

}  // namespace

int main(int argc, char** argv)
{
    // The guest has no display.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = QApplication::arguments();
    const bool writeRead = args.size() == 4 && args.at(1) == QLatin1String("write-read");
    const bool start = args.size() == 2 && args.at(1) == QLatin1String("start");
    if (!writeRead && !start) {
        std::fprintf(stderr, "usage: lab_editor_driver write-read IN.VPE OUT.VPE | start\n");
        return 2;
    }

    int status = 0;
    bool begun = false;
    bool read = false;   // the read has ended: Save As is next
    bool saved = false;  // Save As has been asked for
    std::function<void()> next;  // the next menu command, once no dialog is open any more
    const QString output = writeRead ? args.at(3) : QString();
    QTimer poll;
    poll.setInterval(kPollMs);
    QObject::connect(&poll, &QTimer::timeout, &app, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
            // Typed as a user would: selectFile() leaves a name that does not exist yet untyped.
            if (auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
                name->setText(output);
            static_cast<QDialog*>(dialog)->accept();  // QFileDialog keeps its override protected
            return;
        }
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            const QString text = box->text();
            std::printf("message: %s\n", qPrintable(text));
            std::fflush(stdout);
            box->button(box->button(QMessageBox::No) ? QMessageBox::No : QMessageBox::Ok)->click();
            if (start) {
                QCoreApplication::exit(0);
            } else if (text == QLatin1String("VELMOR-PE Programmed Successfully")) {
                next = [] { Trigger(QStringLiteral("Read From VELMORPE")); };
            } else if (text == QLatin1String("Configuration File Read Successfully From The VELMORPE Device")) {
                read = true;
            } else if (!text.startsWith(QLatin1String("Do You Want To Save"))) {
                status = 3;
                QCoreApplication::exit(status);
            }
            return;
        }
        if (modal || !MainWindow())
            return;
        if (start) {
            std::printf("window\n");
            QCoreApplication::exit(0);
        } else if (!begun) {
            begun = Trigger(QStringLiteral("Write To VELMORPE"));
        } else if (next) {
            const auto step = std::move(next);
            next = nullptr;
            step();
        } else if (read && !saved) {
            saved = Trigger(QStringLiteral("Save As..."));
        } else if (saved && QFileInfo::exists(output)) {
            QCoreApplication::exit(0);
        }
    });
    poll.start();
    QTimer::singleShot(kGiveUpMs, &app, [&] {
        std::fprintf(stderr, "lab_editor_driver: gave up waiting\n");
        QCoreApplication::exit(3);
    });
    const int editor = vpe::editor::RunEditor(app, writeRead ? args.at(2).toLocal8Bit() : QByteArray());
    return status != 0 ? status : editor;
}
