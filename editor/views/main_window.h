// SPDX-License-Identifier: MIT
#pragma once

#include <QMainWindow>
#include <vector>

#include "editor/views/aux_grid_view.h"
#include "editor/document/document.h"
#include "editor/views/input_grid_view.h"
#include "editor/views/options_panel.h"

class QLabel;

namespace vpe::editor {

class Banner;
class ClientArea;
class EditorContext;

// The main window: the input grid on the left, the banner across the top right, the
// trackball/AUX options below it and the AUX grid below them. It shows the document and
// hands the user's edits to it; it owns the document, one per window.
class MainWindow final : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(EditorContext& context, QWidget* parent = nullptr);
    ~MainWindow() override;

    EditorContext& Context() const { return context_; }
    Document& Doc() const { return document_; }

    // Start-up builds the input grid once: labels, the label column, sizes, places, lines.
    void BuildInputGrid();
    // Lays the AUX rows out below the options frame.
    void LayoutAuxRows();
    // The resize rules of the client area; the client area runs them on every resize.
    void ApplyLayout();

    // Whether a device transfer runs; the commands that must wait follow it.
    bool TransferRunning() const;
    void SetTransferRunning(bool running);

    double InputRowWidth() const { return inputGrid_->RowWidth(); }
    double AuxRowWidth() const { return auxGrid_->RowWidth(); }

    // Highlights the grid rows of `entries` (AUX rows only while shown) and clears the others.
    void HighlightEntries(const std::vector<int>& entries);

    const GridRow& InputRow(int i) const { return inputGrid_->Row(i); }
    const GridRow& AuxRow(int k) const { return auxGrid_->Row(k); }
    QCheckBox* InputRepeatBox(int i) const { return InputRow(i).repeat; }
    QCheckBox* InputCtrlBox(int i) const { return InputRow(i).ctrl; }
    QCheckBox* InputAltBox(int i) const { return InputRow(i).alt; }
    QCheckBox* InputShiftBox(int i) const { return InputRow(i).shift; }
    RowLabel* InputLabel(int i) const { return InputRow(i).label; }
    KeyButton* InputKeyButton(int i) const { return InputRow(i).key; }
    QCheckBox* AuxRepeatBox(int k) const { return AuxRow(k).repeat; }
    QCheckBox* AuxCtrlBox(int k) const { return AuxRow(k).ctrl; }
    QCheckBox* AuxAltBox(int k) const { return AuxRow(k).alt; }
    QCheckBox* AuxShiftBox(int k) const { return AuxRow(k).shift; }
    RowLabel* AuxLabel(int k) const { return AuxRow(k).label; }
    KeyButton* AuxKeyButton(int k) const { return AuxRow(k).key; }

    QCheckBox* ReverseXBox() const { return options_->ReverseXBox(); }
    QCheckBox* ReverseYBox() const { return options_->ReverseYBox(); }
    QCheckBox* ActiveHighBox() const { return options_->ActiveHighBox(); }
    QCheckBox* Rotary5OnAuxBox() const { return options_->Rotary5OnAuxBox(); }
    QCheckBox* Relay8OnAuxBox() const { return options_->Relay8OnAuxBox(); }

    ClientArea* ClientPanel() const { return client_; }
    BorderPanel* InputPanel() const { return inputGrid_->Panel(); }
    DrawingPanel* InputRowsPanel() const { return inputGrid_->RowsPanel(); }
    QScrollBar* InputScrollBar() const { return inputGrid_->ScrollBar(); }
    QScrollBar* RightScrollBar() const { return rightScroll_; }
    QLabel* LabelMeasure() const { return labelMeasure_; }
    Banner* BannerView() const { return banner_; }
    QGroupBox* OptionsFrame() const { return options_->Frame(); }
    QGroupBox* AuxFrame() const { return auxGrid_->Frame(); }
    BorderPanel* AuxPanel() const { return auxGrid_->Panel(); }
    DrawingPanel* AuxRowsPanel() const { return auxGrid_->RowsPanel(); }

signals:
    void transferRunningChanged(bool running);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // While the right column scrolls, brings a control that took the focus there into view.
    void ShowInRightColumn(QWidget* focused);
    // The key button handler of both grids.
    void ChooseKey(int entry, QWidget* focusAfter);
    // Width of a label text as the measuring label sizes itself to it.
    int MeasureLabel(const QString& text);

    EditorContext& context_;
    Document& document_;  // a child of this window
    ClientArea* client_ = nullptr;
    InputGridView* inputGrid_ = nullptr;
    QLabel* labelMeasure_ = nullptr;
    Banner* banner_ = nullptr;
    OptionsPanel* options_ = nullptr;
    AuxGridView* auxGrid_ = nullptr;
    QScrollBar* rightScroll_ = nullptr;
    // The application's focus changes; cut before the children go, which moves the focus.
    QMetaObject::Connection focusFollower_;
};

}  // namespace vpe::editor
