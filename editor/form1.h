// SPDX-License-Identifier: MIT
#pragma once

#include <QMainWindow>
#include <array>

#include "core/config_file.h"
#include "core/config_image.h"

class Banner;
class BorderPanel;
class ClientArea;
class DrawingPanel;
class KeyButton;
class Module1;
class QCheckBox;
class QGroupBox;
class QLabel;
class QScrollBar;
class RowLabel;

// The controls of one grid row, left to right.
struct GridRow {
    QCheckBox* repeat = nullptr;
    QCheckBox* ctrl = nullptr;
    QCheckBox* alt = nullptr;
    QCheckBox* shift = nullptr;
    RowLabel* label = nullptr;
    KeyButton* key = nullptr;

    // Key button, label and the four boxes: what the AUX rows show and hide together.
    std::array<QWidget*, 6> Widgets() const;
};

// The main window: the input grid, the trackball/AUX options, the AUX rows and the banner.
// Its controls are the editor's only copy of the configuration.
class Form1 final : public QMainWindow {
    Q_OBJECT
public:
    explicit Form1(Module1& module, QWidget* parent = nullptr);

    Module1& module() const { return module_; }

    // Start-up builds the grid once: label texts, LabelColumnWidth, sizes, places, lines.
    void BuildInputGrid();
    void ClearVariables();
    vpe::ConfigImage BuildConfigImage() const;
    void ApplyConfigImage(const vpe::ConfigImage& image);
    void ApplyEarlierFormat(const vpe::EarlierFormat& earlier);
    void LayoutAuxRows();

    // Row width of the input grid and of the AUX grid with LabelColumnWidth as last stored.
    double InputRowWidth() const;
    double AuxRowWidth() const;

    const GridRow& InputRow(int i) const { return rows_.at(static_cast<std::size_t>(i)); }
    const GridRow& AuxRow(int k) const { return auxRows_.at(static_cast<std::size_t>(k)); }
    QCheckBox* ChkRepeat(int i) const { return InputRow(i).repeat; }
    QCheckBox* ChkCtrl(int i) const { return InputRow(i).ctrl; }
    QCheckBox* ChkAlt(int i) const { return InputRow(i).alt; }
    QCheckBox* ChkShift(int i) const { return InputRow(i).shift; }
    RowLabel* LabelI(int i) const { return InputRow(i).label; }
    KeyButton* SKey(int i) const { return InputRow(i).key; }
    QCheckBox* RChkRepeat(int k) const { return AuxRow(k).repeat; }
    QCheckBox* RChkCtrl(int k) const { return AuxRow(k).ctrl; }
    QCheckBox* RChkAlt(int k) const { return AuxRow(k).alt; }
    QCheckBox* RChkShift(int k) const { return AuxRow(k).shift; }
    RowLabel* RLabelI(int k) const { return AuxRow(k).label; }
    KeyButton* Rkey(int k) const { return AuxRow(k).key; }

    QCheckBox* Check1() const { return check_[0]; }
    QCheckBox* Check2() const { return check_[1]; }
    QCheckBox* Check3() const { return check_[2]; }
    QCheckBox* Check4() const { return check_[3]; }
    QCheckBox* Check5() const { return check_[4]; }

    ClientArea* Client() const { return client_; }
    BorderPanel* PicEdge() const { return picEdge_; }
    DrawingPanel* PicInner() const { return picInner_; }
    QScrollBar* VScroll1() const { return vScroll1_; }
    QLabel* LabelSizeTest() const { return labelSizeTest_; }
    Banner* Picture2() const { return picture2_; }
    QGroupBox* Frame1() const { return frame1_; }
    QGroupBox* Frame2() const { return frame2_; }
    BorderPanel* RPicEdge() const { return rPicEdge_; }
    DrawingPanel* RPicInner() const { return rPicInner_; }

    // The resize rules of the client area; the client area runs them on every resize.
    void Form_Resize();

signals:
    // The controls were reset or given a whole configuration (New, Open, a read, an undo).
    void configurationReplaced();

private:
    void CreateInputRows();
    void CreateOptions();
    void CreateAuxArea();
    GridRow CreateRow(QWidget* parent, const QString& suffix, bool aux);

    // Width of a label text as the measuring label sizes itself to it.
    int MeasureLabel(const QString& text);
    void PlaceRow(const GridRow& row, int index, int keyHeight, DrawingPanel* panel);

    // Repeat interlock: each sets the modified flag first.
    void ChkRepeat_Click(int i);
    void ChkModifier_Click(int i, QCheckBox* box);
    void Check1_Click();
    void Check2_Click();
    void Check3_Click();
    void Check4_Click();
    void Check5_Click();
    void SetReverseAndHighEnabled(bool enabled);
    void SetAuxAreaVisible(bool visible);

    // The key button handler, for SKey and Rkey alike.
    void KeyButton_Click(KeyButton* button, QWidget* focusPanel);

    void PicEdge_Resize();
    void VScroll1_Change(int value);

    void ApplyEntry(const GridRow& row, std::uint8_t flags, std::uint8_t code);

    Module1& module_;
    ClientArea* client_ = nullptr;
    BorderPanel* picEdge_ = nullptr;
    DrawingPanel* picInner_ = nullptr;
    QScrollBar* vScroll1_ = nullptr;
    QLabel* labelSizeTest_ = nullptr;
    Banner* picture2_ = nullptr;
    QGroupBox* frame1_ = nullptr;
    std::array<QCheckBox*, 5> check_{};
    QGroupBox* frame2_ = nullptr;
    BorderPanel* rPicEdge_ = nullptr;
    DrawingPanel* rPicInner_ = nullptr;
    std::array<GridRow, vpe::kInputCount> rows_{};
    std::array<GridRow, vpe::kAuxCount> auxRows_{};
};
