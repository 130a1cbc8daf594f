// SPDX-License-Identifier: MIT
#include "editor/views/input_tester_window.h"

#include <QAccessibleWidget>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QAccessible>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QScreen>
#include <QVBoxLayout>
#include <optional>

#include "core/config_image.h"
#include "ui/control_names.h"
#include "core/input_tester.h"
#include "editor/document/document.h"
#include "editor/views/layout_rules.h"
#include "editor/views/main_window.h"
#include "ui/key_events.h"

namespace vpe::editor {

namespace {

std::uint8_t ModifierBits(Qt::KeyboardModifiers modifiers)
{
    std::uint8_t bits = 0;
    if (modifiers.testFlag(Qt::ControlModifier))
        bits |= kCtrl;
    if (modifiers.testFlag(Qt::ShiftModifier))
        bits |= kShift;
    if (modifiers.testFlag(Qt::AltModifier))
        bits |= kAlt;
    return bits;
}

// What Qt calls a key the key table lacks, for telling the user which key it was.
QString QtKeyName(const QKeyEvent& event)
{
    if (event.key() != 0 && event.key() != Qt::Key_unknown) {
        QString name = QKeySequence(event.key()).toString(QKeySequence::NativeText);
        if (!name.isEmpty())
            return name;
    }
    return event.text().trimmed().isEmpty() ? QStringLiteral("This key") : event.text();
}

void NoFocus(QWidget* widget) { widget->setFocusPolicy(Qt::NoFocus); }

layout::Rect AsRect(const QRect& rect)
{
    return {static_cast<double>(rect.x()), static_cast<double>(rect.y()), static_cast<double>(rect.width()),
            static_cast<double>(rect.height())};
}

// Beside the grid rather than over the rows a press lights up.
void PlaceBesideTheGrid(InputTesterWindow& tester, MainWindow& window)
{
    const auto* grid = window.findChild<QWidget*>(QString::fromLatin1(names::kInputPanel));
    const auto* aux = window.findChild<QWidget*>(QString::fromLatin1(names::kAuxPanel));
    const auto* firstLabel = window.findChild<QWidget*>(QString::fromStdString(names::Indexed(names::kLabel, 0)));
    const QScreen* screen = window.screen();
    if (grid == nullptr || aux == nullptr || firstLabel == nullptr || screen == nullptr)
        return;
    const auto onScreen = [](const QWidget* panel) {
        return panel->isVisible() ? AsRect(QRect(panel->mapToGlobal(QPoint(0, 0)), panel->size())) : layout::Rect{};
    };
    // The tester is not shown yet: its frame will be as much larger as the main window's is.
    const QSize decoration = window.frameGeometry().size() - window.size();
    const QSize frame = tester.size() + decoration;
    const layout::Rect place = layout::TesterPlacement(
        AsRect(window.frameGeometry()), onScreen(grid), firstLabel->mapToGlobal(QPoint(0, 0)).x(), onScreen(aux),
        frame.width(), frame.height(), AsRect(screen->availableGeometry()));
    tester.move(static_cast<int>(place.left), static_cast<int>(place.top));
    tester.resize(static_cast<int>(place.width) - decoration.width(),
                  static_cast<int>(place.height) - decoration.height());
}

// A plain widget window is heard as a "filler"; the tester is a window of its own.
QAccessibleInterface* TesterAccessible(const QString& className, QObject* object)
{
    if (className != QLatin1String("vpe::editor::InputTesterWindow") || !object->isWidgetType())
        return nullptr;
    return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Window);
}

}  // namespace

InputTesterWindow::InputTesterWindow(MainWindow& window) : QWidget(&window, Qt::Window), window_(window)
{
    static const bool roleInstalled = [] {
        QAccessible::installFactory(TesterAccessible);
        return true;
    }();
    Q_UNUSED(roleInstalled);
    setObjectName(QString::fromLatin1(names::kTesterWindow));
    setWindowTitle(QStringLiteral("Test Inputs"));
    // The window itself has the keyboard; nothing in it may take focus or a key.
    setFocusPolicy(Qt::StrongFocus);
    resize(560, 420);

    auto* note = new QLabel(QStringLiteral("The board is just a keyboard to the computer, so this works with any "
                                           "board written with the current configuration."),
                            this);
    note->setObjectName(QString::fromLatin1(names::kTesterNote));
    note->setWordWrap(true);
    NoFocus(note);

    last_ = new QLabel(QStringLiteral("Press a wired button, a key or a mouse button here"), this);
    last_->setObjectName(QString::fromLatin1(names::kTesterLast));
    last_->setWordWrap(true);
    last_->setAlignment(Qt::AlignCenter);
    last_->setMinimumHeight(110);
    last_->setFrameShape(QFrame::StyledPanel);
    QFont large = last_->font();
    large.setPointSize(20);
    large.setBold(true);
    last_->setFont(large);
    NoFocus(last_);

    history_ = new QListWidget(this);
    history_->setObjectName(QString::fromLatin1(names::kTesterHistory));
    history_->setSelectionMode(QAbstractItemView::NoSelection);
    history_->setWordWrap(true);
    history_->setResizeMode(QListView::Adjust);
    history_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    NoFocus(history_);
    // A click in the list is a button to test like a click anywhere else in the window.
    history_->viewport()->installEventFilter(this);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(note);
    layout->addWidget(last_);
    layout->addWidget(history_, 1);
}

QString InputTesterWindow::LastText() const { return last_->text(); }

QStringList InputTesterWindow::History() const
{
    QStringList texts;
    for (int row = 0; row < history_->count(); ++row)
        texts << history_->item(row)->text();
    return texts;
}

bool InputTesterWindow::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::ShortcutOverride:
        // Every key comes here as a key press; no shortcut of the editor runs.
        event->accept();
        return true;
    case QEvent::KeyPress: {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (!key->isAutoRepeat())
            TestKey(*key);
        event->accept();
        return true;
    }
    case QEvent::KeyRelease:
        event->accept();
        return true;
    default:
        return QWidget::event(event);
    }
}

bool InputTesterWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        TestButton(mouse->button(), mouse->modifiers());
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void InputTesterWindow::mousePressEvent(QMouseEvent* event)
{
    TestButton(event->button(), event->modifiers());
    event->accept();
}

// The second press of a quick pair arrives as a double click; it is a press all the same.
void InputTesterWindow::mouseDoubleClickEvent(QMouseEvent* event)
{
    TestButton(event->button(), event->modifiers());
    event->accept();
}

void InputTesterWindow::closeEvent(QCloseEvent* event)
{
    window_.HighlightEntries({});
    QWidget::closeEvent(event);
}

void InputTesterWindow::TestKey(const QKeyEvent& event)
{
    if (const std::optional<int> keyCode = KeyCodeOfKeyEvent(event)) {
        TestKeyCode(*keyCode, event.modifiers());
        return;
    }
    Report(QStringLiteral("%1 \u2014 no input can send this key (scan code %2)")
               .arg(QtKeyName(event))
               .arg(event.nativeScanCode()),
           {});
}

void InputTesterWindow::TestButton(Qt::MouseButton button, Qt::KeyboardModifiers modifiers)
{
    if (const std::optional<int> keyCode = KeyCodeOfMouseButton(button))
        TestKeyCode(*keyCode, modifiers);
}

void InputTesterWindow::TestKeyCode(int keyCode, Qt::KeyboardModifiers modifiers)
{
    const Document& document = window_.Doc();
    const PressedKey press{keyCode, ModifierBits(modifiers)};
    const PressMatch match = MatchPress(document.Image(), press);
    Report(QString::fromStdString(PressReport(press, match, document.Labels())), match.entries);
}

void InputTesterWindow::Report(const QString& text, const std::vector<int>& entries)
{
    last_->setText(text);
    // The window keeps the focus while testing: a screen reader hears a change of the focused
    // window's description, and of the result's own text for whoever reads it.
    setAccessibleDescription(text);
    QAccessibleEvent described(this, QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&described);
    QAccessibleEvent renamed(last_, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&renamed);
    history_->insertItem(0, text);
    if (history_->count() > kHistoryLength)
        history_->model()->removeRows(kHistoryLength, history_->count() - kHistoryLength);
    window_.HighlightEntries(entries);
}

InputTesterWindow* ShowInputTester(MainWindow& window)
{
    auto* tester =
        window.findChild<InputTesterWindow*>(QString::fromLatin1(names::kTesterWindow), Qt::FindDirectChildrenOnly);
    if (tester == nullptr) {
        tester = new InputTesterWindow(window);
        // Only when first made: a window the user has moved stays where it was put.
        PlaceBesideTheGrid(*tester, window);
    }
    tester->show();
    tester->raise();
    tester->activateWindow();
    tester->setFocus();
    return tester;
}

}  // namespace vpe::editor
