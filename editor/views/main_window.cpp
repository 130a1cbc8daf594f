// SPDX-License-Identifier: MIT
#include "editor/views/main_window.h"

#include <QAction>

#include <QApplication>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "about/about_dialog.h"
#include "core/config_image.h"
#include "data/artwork.h"
#include "editor/document/document.h"
#include "editor/views/find_bar.h"
#include "editor/views/grid_view.h"
#include "editor/views/input_tester_window.h"
#include "editor/views/layout_rules.h"
#include "editor/views/options_panel.h"
#include "editor/views/paint_hold.h"
#include "editor/views/row_actions.h"
#include "editor/views/row_moves.h"
#include "editor/views/row_scroller.h"
#include "editor/widgets/banner.h"
#include "editor/widgets/border_panel.h"
#include "editor/widgets/client_area.h"
#include "editor/widgets/drawing_panel.h"
#include "editor/widgets/key_button.h"
#include "ui/control_names.h"
#include "ui/fonts.h"

namespace vpe::editor {

namespace {

// How long the grids' repaints may wait: about one frame of a 60 Hz screen.
constexpr int kFrameMs = 16;

// Builds the main window around a Document and keeps its title, grids, options and scrolling in
// step with it. Document signals lead to the Follow methods, while ApplyLayout places the regions
// and is run again when label room, the right column's scroll value or the AUX option changes. The
// AUX rows, banner and options share one scroll bar, separate from the input grid's scroller, and
// focus changes scroll the focused control into view. The constructor's build order matters,
// because later steps use the widgets, menus and callbacks made by earlier ones.
QRect Pixels(const layout::Rect& r)
{
    const auto px = [](double v) { return static_cast<int>(std::lround(v)); };
    return {px(r.left), px(r.top), px(r.width), px(r.height)};
}

}  // namespace

MainWindow::MainWindow(Document& document, QWidget* parent) : QMainWindow(parent), document_(document)
{
    setObjectName(QString::fromLatin1(names::kMainWindow));
    // The signals connected below report later changes only, so the document's present name and
    // modified state are taken over here first.
    FollowFileName();
    setWindowModified(document_.Modified());
    connect(&document_, &Document::fileNameChanged, this, &MainWindow::FollowFileName);
    connect(&document_, &Document::modifiedChanged, this, &QWidget::setWindowModified);
    setWindowIcon(AppIcon());
    // The menus first, so that the client area has its final height from the start.
    setMenuBar(new QMenuBar(this));
    menu_ = CreateMainMenu(*menuBar());
    connect(menu_.testInputsAction, &QAction::triggered, this, [this] { ShowInputTester(*this); });
    connect(menu_.aboutAction, &QAction::triggered, this, [this] {
        AboutDialog box(this);
        box.exec();
    });

    // Narrower than the grids and the right column need, the whole client scrolls sideways rather
    // than squeeze a name or a label out of sight (small screens, large scale factors).
    clientScroll_ = new QScrollArea(this);
    clientScroll_->setObjectName(QString::fromLatin1(names::kClientScroll));
    // A screen reader names the pane it walks into; "scroll pane" alone says nothing.
    clientScroll_->setAccessibleName(QStringLiteral("Configuration"));
    clientScroll_->setFrameShape(QFrame::NoFrame);
    // The client fills the viewport but goes no narrower than the minimum width ApplyLayout gives
    // it; beyond that the sideways scroll bar appears. Vertical scrolling is left to the input
    // grid's scroller and the right column's bar.
    clientScroll_->setWidgetResizable(true);
    clientScroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    client_ = new ClientArea([this] { ApplyLayout(); }, clientScroll_);
    paintHold_ = new PaintHold(*client_, kFrameMs);
    client_->setObjectName(QString::fromLatin1(names::kClient));
    client_->setFont(WindowFont());
    clientScroll_->setWidget(client_);
    setCentralWidget(clientScroll_);

    // BuildRightColumnScroll comes after the banner, options and both grids because it puts the
    // wheel filter on the client's existing children. BuildFindBar follows BuildRowActions so that
    // its entries stand below the row actions in the Edit menu.
    BuildInputGrid();
    banner_ = new Banner(client_);
    options_ = new OptionsPanel(client_, document_);
    BuildAuxGrid();
    BuildRightColumnScroll();
    BuildRowActions();
    BuildFindBar();
    focusFollower_ =
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { FollowFocus(now); });
}

MainWindow::~MainWindow()
{
    // The base class destructors delete the child widgets, which can move the focus. Without this,
    // focusChanged would still run the lambda after this class's own members are gone, since Qt
    // drops a receiver's connections only in ~QObject.
    disconnect(focusFollower_);
    disconnect(qApp, nullptr, rowActions_, nullptr);
}

void MainWindow::BuildInputGrid()
{
    inputPanel_ = new BorderPanel(client_);
    inputPanel_->setObjectName(QString::fromLatin1(names::kInputPanel));
    // A hidden label that serves as a ruler for MeasureLabel. It is made before the grid, which is
    // handed a callback that uses it.
    labelMeasure_ = new QLabel(client_);
    labelMeasure_->setObjectName(QString::fromLatin1(names::kLabelMeasure));
    labelMeasure_->setFont(LabelFont());
    labelMeasure_->hide();
    const LabelMeasure measure = [this](const QString& text) { return MeasureLabel(text); };
    // Entries are numbered through both grids: 0 to kInputCount - 1 are the input rows, and the
    // AUX rows start at kInputCount.
    inputGrid_ = new GridView(inputPanel_->Inside(), document_, {0, kInputCount}, measure);
    inputGrid_->RowsPanel()->setObjectName(QString::fromLatin1(names::kInputRowsPanel));
    inputScroller_ = new RowScroller(*inputPanel_, *inputGrid_);
    connect(inputGrid_, &GridView::keyChoiceRequested, this, [this](int entry) { RequestKey(entry, *inputGrid_); });
    connect(inputGrid_, &GridView::labelRoomChanged, this, &MainWindow::ApplyLayout);
}

void MainWindow::BuildAuxGrid()
{
    // Back to front: the frame, the border panel, then the rows' panel over both.
    auxFrame_ = new QGroupBox(QStringLiteral("Rotary-5 Key Assignments"), client_);
    auxFrame_->setObjectName(QString::fromLatin1(names::kAuxFrame));
    auxPanel_ = new BorderPanel(client_);
    auxPanel_->setObjectName(QString::fromLatin1(names::kAuxPanel));
    // The rows are children of the client, not of auxPanel_, so they have to be shown, hidden and
    // moved separately from it.
    auxGrid_ = new GridView(client_, document_, {kInputCount, kAuxCount},
                            [this](const QString& text) { return MeasureLabel(text); });
    auxGrid_->RowsPanel()->setObjectName(QString::fromLatin1(names::kAuxRowsPanel));
    connect(auxGrid_, &GridView::keyChoiceRequested, this, [this](int entry) { RequestKey(entry, *auxGrid_); });
    connect(auxGrid_, &GridView::labelRoomChanged, this, &MainWindow::ApplyLayout);
    // Everything starts hidden to agree with auxShown_ being false; FollowRotaryOption changes
    // visibility only when the option differs from that flag.
    auxGrid_->SetRowsVisible(false);
    auxFrame_->hide();
    auxPanel_->hide();
    auxGrid_->RowsPanel()->hide();
    // A replaced document can bring another value of the option, so both signals are followed.
    connect(&document_, &Document::optionsChanged, this, &MainWindow::FollowRotaryOption);
    connect(&document_, &Document::replaced, this, &MainWindow::FollowRotaryOption);
    FollowRotaryOption();
}

void MainWindow::BuildRightColumnScroll()
{
    rightScroll_ = new QScrollBar(Qt::Vertical, client_);
    rightScroll_->setObjectName(QString::fromLatin1(names::kRightScrollBar));
    rightScroll_->setSingleStep(layout::kRowPitch);
    rightScroll_->hide();
    // ApplyLayout reads the bar's value and shifts the whole column by it, so scrolling is simply
    // another layout pass.
    connect(rightScroll_, &QScrollBar::valueChanged, this, &MainWindow::ApplyLayout);
    // The wheel anywhere over the banner, options or AUX rows (their controls included).
    client_->installEventFilter(this);
    // The input panel is left out because its rows scroll on their own. The bar is left out
    // because eventFilter sends wheel events to it: filtered itself, it would have them sent again
    // without end.
    for (QWidget* inside : client_->findChildren<QWidget*>())
        if (inside != inputPanel_ && !inputPanel_->isAncestorOf(inside) && inside != rightScroll_)
            inside->installEventFilter(this);
}

void MainWindow::BuildRowActions()
{
    // Chooses the grid by entry number, so that the callbacks below work alike for input and AUX
    // rows.
    const auto gridOf = [this](int entry) -> const GridView& { return entry < kInputCount ? *inputGrid_ : *auxGrid_; };
    rowActions_ = new RowActions(*this, document_,
                                 {[this](const QWidget* control) {
                                      const std::optional<int> entry = inputGrid_->EntryOf(control);
                                      return entry ? entry : auxGrid_->EntryOf(control);
                                  },
                                  [this, gridOf](int entry) { RequestKey(entry, gridOf(entry)); },
                                  [this, gridOf](int entry) {
                                      // The label action can still be triggered while the grids
                                      // are read-only, so the state is checked at the moment of
                                      // use.
                                      if (!readOnly_)
                                          gridOf(entry).EditLabel(entry);
                                  },
                                  [gridOf](int entry) -> QWidget* { return gridOf(entry).KeyButtonOf(entry); }});
    rowActions_->AddTo(*menu_.editMenu);
    menu_.labelAction = rowActions_->label;
    // The page size is asked for through a callback because the input scroller's page step can
    // change with the window's height. For the AUX grid a page is its whole row count.
    new RowNavigation(
        *inputGrid_, [this] { return inputScroller_->ScrollBar()->pageStep(); }, this);
    new RowNavigation(
        *auxGrid_, [this] { return auxGrid_->RowCount(); }, this);
    for (const GridView* grid : {inputGrid_, auxGrid_})
        for (int row = 0; row < grid->RowCount(); ++row)
            for (QWidget* control : grid->Row(row).Widgets())
                rowActions_->Watch(control);
}

void MainWindow::BuildFindBar()
{
    // The banner's position is read at each opening, so the bar appears 8 pixels inside its corner
    // wherever layout or scrolling has put it.
    const auto open = [this] { Find().Open(banner_->geometry().topLeft() + QPoint(8, 8)); };
    menu_.editMenu->addSeparator();
    QAction* find = menu_.editMenu->addAction(QStringLiteral("Find..."), this, open);
    find->setObjectName(QStringLiteral("EditFind"));
    find->setShortcut(QKeySequence::Find);
    // With nothing but blanks in the field there is nothing to search for, so the bar is opened
    // for typing instead.
    QAction* next = menu_.editMenu->addAction(QStringLiteral("Find Next"), this, [this, open] {
        if (Find().Field()->text().trimmed().isEmpty())
            open();
        else
            Find().FindNext();
    });
    next->setObjectName(QStringLiteral("EditFindNext"));
    next->setShortcut(QKeySequence(Qt::Key_F3));
}

// The entry count is given as a callback reading auxShown_, so showing or hiding the AUX rows
// later changes the count without remaking the bar.
FindBar& MainWindow::Find()
{
    // Made at its first use: hidden until Ctrl+F, it need not delay the window's first paint.
    if (findBar_ == nullptr)
        findBar_ = new FindBar(client_, document_,
                               {[this] { return auxShown_ ? kEntryCount : kInputCount; },
                                [this](int entry) -> QWidget* {
                                    return (entry < kInputCount ? inputGrid_ : auxGrid_)->KeyButtonOf(entry);
                                }});
    return *findBar_;
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Wheel && rightScroll_->isVisible()) {
        const auto* wheel = static_cast<QWheelEvent*>(event);
        // Wheel events that the input panel's widgets do not accept travel up to client_. Without
        // this test, turning the wheel at the end of the input rows would scroll the right column.
        const bool overInputs = watched == client_ && inputPanel_->geometry().contains(wheel->position().toPoint());
        if (!overInputs) {
            QCoreApplication::sendEvent(rightScroll_, event);
            // Stopping the event here keeps the control under the pointer from acting on the same
            // wheel turn.
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::FollowFocus(QWidget* focused)
{
    // The two vertical scrolls come first, so that the sideways one works with the control's final
    // position. The signal covers the whole application, so the focus may be null or in another
    // window.
    inputScroller_->FollowFocus(focused);
    ShowInRightColumn(focused);
    if (focused != nullptr && client_->isAncestorOf(focused))
        clientScroll_->ensureWidgetVisible(focused);
}

void MainWindow::ShowInRightColumn(QWidget* focused)
{
    if (focused == nullptr || !rightScroll_->isVisible() || !client_->isAncestorOf(focused) ||
        inputPanel_->isAncestorOf(focused) || focused == rightScroll_)
        return;
    // Positions in client coordinates already include the scroll shift. A control at -30 with the
    // bar at 100 moves the bar to 70; one ending at 640 in a client 600 high moves it on by 40.
    const int top = focused->mapTo(client_, QPoint(0, 0)).y();
    const int bottom = top + focused->height();
    if (top < 0)
        rightScroll_->setValue(rightScroll_->value() + top);
    else if (bottom > client_->height())
        rightScroll_->setValue(rightScroll_->value() + bottom - client_->height());
}

void MainWindow::ApplyLayout()
{
    // BuildAuxGrid can lead here before the scroll bar exists, and a minimized window has no
    // useful size to lay out.
    if (rightScroll_ == nullptr || isMinimized())
        return;
    QGroupBox* options = options_->Frame();
    // Set before the width is read: Qt enlarges a widget that is smaller than its new minimum, so
    // the calls below see at least this width.
    client_->setMinimumWidth(layout::MinimumClientWidth(inputGrid_->BoxesWidth(), inputGrid_->LabelRoom(),
                                                        auxGrid_->BoxesWidth(), auxGrid_->LabelRoom(), options->width(),
                                                        auxShown_));
    const layout::LabelColumnWidths labels =
        layout::FitLabelColumns(client_->width(), inputGrid_->BoxesWidth(), inputGrid_->LabelRoom(),
                                auxGrid_->BoxesWidth(), auxGrid_->LabelRoom(), options->width(), auxShown_);
    // The label columns are set before ComputeMainLayout is called, because it takes the grids'
    // row widths.
    inputGrid_->SetLabelColumnWidth(labels.input);
    auxGrid_->SetLabelColumnWidth(labels.aux);
    const layout::MainLayout l = layout::ComputeMainLayout(client_->width(), client_->height(), inputGrid_->RowWidth(),
                                                           auxGrid_->RowWidth(), options->width(), options->height());
    inputPanel_->setGeometry(Pixels(l.inputPanel));
    // A client too short for the options and the whole AUX area scrolls the right column.
    const int overflow = static_cast<int>(std::ceil(l.rightColumnBottom)) - client_->height();
    // Narrowing the range can change the value, and valueChanged would run ApplyLayout again from
    // inside itself.
    const QSignalBlocker quiet(rightScroll_);
    rightScroll_->setVisible(overflow > 0);
    rightScroll_->setRange(0, std::max(overflow, 0));
    rightScroll_->setPageStep(std::max(client_->height(), 1));
    const int barWidth = overflow > 0 ? rightScroll_->sizeHint().width() : 0;
    rightScroll_->setGeometry(client_->width() - barWidth, 1, barWidth, std::max(client_->height() - 1, 1));
    // Read after setRange, which has pulled the value inside the new range, so a column that fits
    // again returns to a shift of 0.
    const QPoint up(0, -rightScroll_->value());
    QRect banner = Pixels(l.banner).translated(up);
    // Only the banner reaches to the client's right edge, so it alone gives up the bar's width.
    banner.setWidth(std::max(banner.width() - barWidth, 1));
    banner_->setGeometry(banner);
    // The options frame keeps its own size and is only moved. PlaceAuxRows reads its geometry, so
    // this has to happen before that call.
    options->move(Pixels(l.optionsFrame).topLeft() + up);
    auxPanel_->setGeometry(Pixels(l.auxPanel).translated(up));
    auxFrame_->setGeometry(Pixels(l.auxFrame).translated(up));
    PlaceAuxRows();
}

void MainWindow::PlaceAuxRows()
{
    // The frame's actual position already contains the scroll shift, so none is added here.
    const QRect options = options_->Frame()->geometry();
    const layout::Rect origin =
        layout::AuxRowsOrigin({static_cast<double>(options.x()), static_cast<double>(options.y()),
                               static_cast<double>(options.width()), static_cast<double>(options.height())});
    auxGrid_->RowsPanel()->move(static_cast<int>(origin.left), static_cast<int>(origin.top));
}

void MainWindow::FollowRotaryOption()
{
    const bool wanted = document_.Option(kRotary5OnAux);
    // optionsChanged also arrives for other options; without a change in this one there is nothing
    // to show, hide or lay out.
    if (wanted == auxShown_)
        return;
    // Set before ApplyLayout, which reads it to decide whether the AUX rows count towards the
    // width.
    auxShown_ = wanted;
    if (wanted) {
        auxPanel_->show();
        auxGrid_->RowsPanel()->show();
        auxFrame_->show();
    }
    auxGrid_->SetRowsVisible(wanted);
    if (!wanted) {
        // Cleared so that old highlights do not reappear when the rows are shown again.
        auxGrid_->Highlight({});
        auxPanel_->hide();
        auxGrid_->RowsPanel()->hide();
        auxFrame_->hide();
    }
    // The AUX frame takes room beside the input grid, or gives it back to its labels.
    ApplyLayout();
}

void MainWindow::HighlightEntries(const std::vector<int>& entries)
{
    // The result of Highlight goes to the scroller; the AUX grid gets an empty list while hidden,
    // which clears it.
    inputScroller_->ScrollIntoView(inputGrid_->Highlight(entries));
    auxGrid_->Highlight(auxShown_ ? entries : std::vector<int>{});
}

QString MainWindowTitle(const QString& fileName)
{
    // Only the last part of the path is shown: "configs/pedal.dat" gives "pedal.dat". The [*]
    // after it is Qt's placeholder, drawn as a star while the window is marked modified.
    const QString shown = fileName.isEmpty() ? QStringLiteral("Untitled") : QFileInfo(fileName).fileName();
    return shown + QStringLiteral("[*] - Orvane Electronics, Inc. - VELMOR-PE Programmer");
}

void MainWindow::FollowFileName()
{
    // The file first, so that a task bar that cuts the title still shows which one it is.
    setWindowFilePath(document_.FileName());
    setWindowTitle(MainWindowTitle(document_.FileName()));
}

void MainWindow::KeepOpenLabelEdits()
{
    inputGrid_->KeepOpenLabelEdits();
    auxGrid_->KeepOpenLabelEdits();
}

void MainWindow::SetReadOnly(bool readOnly)
{
    // A repeated call must not get further: a second true would overwrite the remembered focus
    // after the controls were disabled.
    if (readOnly == readOnly_)
        return;
    readOnly_ = readOnly;
    // Greyed and enabled again, deactivated and active again: one repaint when the transfer ends
    // within a frame, else one for the grey and one when the window is back.
    if (readOnly)
        paintHold_->Hold();
    else
        paintHold_->HoldUntilActive();
    if (readOnly) {
        // Open label edits are kept first, while the grids still accept changes. Closing an editor
        // gives the focus back to the control that had it, so that control is remembered rather
        // than the closing editor.
        KeepOpenLabelEdits();
        // Taken before anything is disabled, because a disabled widget loses the focus.
        QWidget* focused = focusWidget();
        focusBeforeReadOnly_ = focused != nullptr && client_->isAncestorOf(focused) ? focused : nullptr;
    }
    inputGrid_->SetReadOnly(readOnly);
    auxGrid_->SetReadOnly(readOnly);
    options_->Frame()->setEnabled(!readOnly);
    // Done after enabling, since a disabled control cannot take the focus. The control may have
    // been hidden meanwhile, for example when the AUX rows went away.
    if (!readOnly && focusBeforeReadOnly_ != nullptr && focusBeforeReadOnly_->isVisible())
        focusBeforeReadOnly_->setFocus(Qt::OtherFocusReason);
}

void MainWindow::RequestKey(int entry, const GridView& grid)
{
    // Directly connected receivers finish before emit returns, so the focus is set after whatever
    // they did with it.
    emit keyChoiceRequested(entry);
    // Back on the row's key button, so that the keyboard goes on from the row it was in.
    grid.KeyButtonOf(entry)->setFocus(Qt::OtherFocusReason);
}

int MainWindow::MeasureLabel(const QString& text)
{
    // The one ruler label is reused for each text, so its width is valid only until the next call.
    labelMeasure_->setText(text);
    labelMeasure_->adjustSize();
    return labelMeasure_->width();
}

}  // namespace vpe::editor
