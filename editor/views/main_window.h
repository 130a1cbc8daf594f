// SPDX-License-Identifier: MIT
#pragma once

#include <QMainWindow>
#include <QPointer>
#include <vector>

#include "editor/views/menus.h"

class QGroupBox;
class QLabel;
class QScrollArea;
class QScrollBar;

namespace vpe::editor {

// "cabinet.VPE[*] - Orvane Electronics, Inc. - VELMOR-PE Programmer"; "Untitled" for a document
// no file holds. Qt shows "[*]" as "*" while the window is modified.
QString MainWindowTitle(const QString& fileName);

class Banner;
class PaintHold;
class BorderPanel;
class ClientArea;
class Document;
class GridView;
class OptionsPanel;
class FindBar;
class RowActions;
class RowScroller;

// The main window: the input grid on the left, the banner across the top right, the
// trackball/AUX options below it and the AUX grid below them, under the menus. It shows the
// document, hands the user's edits to it, and follows its signals; it asks for a key through
// keyChoiceRequested, which whoever wires the window answers.
class MainWindow final : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(Document& document, QWidget* parent = nullptr);
    ~MainWindow() override;

    Document& Doc() const { return document_; }
    const MainMenu& Menu() const { return menu_; }
    RowActions& Rows() const { return *rowActions_; }
    // Ctrl+F's find box, made at its first use.
    FindBar& Find();

    // Highlights the grid rows of `entries` (AUX rows only while shown) and clears the others;
    // the first highlighted input row scrolls into view.
    void HighlightEntries(const std::vector<int>& entries);

    // While a transfer runs, the grids and the options take no edits and look it: an edit then
    // would be neither written nor kept by a read. The focus comes back where it was.
    void SetReadOnly(bool readOnly);
    bool ReadOnly() const { return readOnly_; }
    // Keeps the text of a label being edited, as Enter would: before a command acts on the document.
    void KeepOpenLabelEdits();

signals:
    // A key button was pressed: a key for `entry` is wanted. The row's key button has the focus
    // again once the handler returns.
    void keyChoiceRequested(int entry);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildInputGrid();
    void BuildAuxGrid();
    void BuildRightColumnScroll();
    void BuildRowActions();
    void BuildFindBar();
    void RequestKey(int entry, const GridView& grid);
    // The resize rules of the client area; the client area runs them on every resize.
    void ApplyLayout();
    // Shows or hides the AUX area as the Rotary-5 option says.
    void FollowRotaryOption();
    // The AUX rows' panel below the options frame, wherever that stands.
    void PlaceAuxRows();
    void FollowFocus(QWidget* focused);
    void FollowFileName();
    // While the right column scrolls, brings a control that took the focus there into view.
    void ShowInRightColumn(QWidget* focused);
    // Width of a label text as the measuring label sizes itself to it.
    int MeasureLabel(const QString& text);

    Document& document_;
    MainMenu menu_;
    QScrollArea* clientScroll_ = nullptr;
    ClientArea* client_ = nullptr;
    QLabel* labelMeasure_ = nullptr;
    BorderPanel* inputPanel_ = nullptr;
    GridView* inputGrid_ = nullptr;
    RowScroller* inputScroller_ = nullptr;
    Banner* banner_ = nullptr;
    OptionsPanel* options_ = nullptr;
    QGroupBox* auxFrame_ = nullptr;
    BorderPanel* auxPanel_ = nullptr;
    GridView* auxGrid_ = nullptr;
    bool auxShown_ = false;
    bool readOnly_ = false;
    QPointer<QWidget> focusBeforeReadOnly_;
    PaintHold* paintHold_ = nullptr;
    QScrollBar* rightScroll_ = nullptr;
    RowActions* rowActions_ = nullptr;
    FindBar* findBar_ = nullptr;
    // The application's focus changes; cut before the children go, which moves the focus.
    QMetaObject::Connection focusFollower_;
};

}  // namespace vpe::editor
