// SPDX-License-Identifier: MIT
// Drives the editor program itself, real dialogs and run-time bound board library included,
// through its menus as a user would, for the tests in the kernel lab's guest. Loaded into
// VELMORPE with LD_PRELOAD, it starts with the program's QApplication and knows nothing of the
// editor's insides. VELMORPE_LAB_DRIVE says what to do:
//
//   write-read:OUT.VPE   write the file VELMORPE opened into the board, read the board back
//                        and save what was read as OUT.VPE, then end with status 0
//   start                print the first message, answer it and end (status 0 when no
//                        message came and the main window did)
//
// Every message box is printed ("message: TEXT") and answered: No where it asks, OK elsewhere.
// Status 3 when a message says something went wrong or nothing happens for two minutes.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMainWindow>
#include <QMessageBox>
#include <QTimer>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>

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

// What the driver knows between two polls.
struct Drive {
    bool start = false;
    QString output;  // write-read: the file to save what was read as
    bool begun = false;
    bool read = false;  // the read has ended: Save As is next
    bool saved = false;  // Save As has been asked for
    std::function<void()> next;  // the next menu command, once no dialog is open any more
};

void Fail(const char* why)
{
    std::fprintf(stderr, "lab editor driver: %s\n", why);
    QCoreApplication::exit(3);
}

void Poll(Drive& d)
{
    QWidget* modal = QApplication::activeModalWidget();
    if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
        // Typed as a user would: selectFile() leaves a name that does not exist yet untyped.
        if (auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
            name->setText(d.output);
        static_cast<QDialog*>(dialog)->accept();  // QFileDialog keeps its override protected
        return;
    }
    if (auto* box = qobject_cast<QMessageBox*>(modal)) {
        const QString text = box->text();
        std::printf("message: %s\n", qPrintable(text));
        std::fflush(stdout);
        box->button(box->button(QMessageBox::No) ? QMessageBox::No : QMessageBox::Ok)->click();
        if (d.start)
            QCoreApplication::exit(0);
        // A success names the board after its text.
        else if (text.startsWith(QLatin1String("VELMOR-PE Programmed Successfully")))
            d.next = [] { Trigger(QStringLiteral("Read From VELMORPE")); };
        else if (text.startsWith(QLatin1String("Configuration File Read Successfully From The VELMORPE Device")))
            d.read = true;
        else if (!text.startsWith(QLatin1String("Do You Want To Save")))
            Fail("a message said the command went wrong");
        return;
    }
    if (modal || !MainWindow())
        return;
    if (d.start) {
        std::printf("window\n");
        std::fflush(stdout);
        QCoreApplication::exit(0);
    } else if (!d.begun) {
        d.begun = Trigger(QStringLiteral("Write To VELMORPE"));
    } else if (d.next) {
        const auto step = std::move(d.next);
        d.next = nullptr;
        step();
    } else if (d.read && !d.saved) {
        d.saved = Trigger(QStringLiteral("Save As..."));
    } else if (d.saved && QFileInfo::exists(d.output)) {
        QCoreApplication::exit(0);
    }
}

// Runs as the program's QApplication comes up.
void StartDriving()
{
    const QString what = qEnvironmentVariable("VELMORPE_LAB_DRIVE");
    auto drive = std::make_shared<Drive>();
    drive->start = what == QLatin1String("start");
    if (what.startsWith(QLatin1String("write-read:")))
        drive->output = what.mid(static_cast<int>(std::strlen("write-read:")));
    if (!drive->start && drive->output.isEmpty())
        return;  // not asked to drive: the program runs as it would
    auto* poll = new QTimer(QCoreApplication::instance());
    poll->setInterval(kPollMs);
    QObject::connect(poll, &QTimer::timeout, [drive] { Poll(*drive); });
    poll->start();
    QTimer::singleShot(kGiveUpMs, QCoreApplication::instance(), [] { Fail("gave up waiting"); });
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(StartDriving)
