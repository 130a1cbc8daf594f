// SPDX-License-Identifier: MIT
#include "editor/form1.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenuBar>
#include <QScrollBar>

#include "about/artwork.h"
#include "editor/banner.h"
#include "editor/border_panel.h"
#include "editor/client_area.h"
#include "editor/drawing_panel.h"
#include "editor/fonts.h"
#include "editor/key_button.h"
#include "editor/module1.h"
#include "editor/row_label.h"
#include "editor/screen_ratio.h"

namespace {

// Creates the main window's widgets in the constructor and connects their signals to the handlers.
// MakeBox and CreateRow turn design sizes in twips into pixels, and the finished rows are kept in
// rows_ and auxRows_ for the accessors and the layout code. Input rows are left unplaced until
// BuildInputGrid runs, which also relies on MeasureLabel. The AUX rows, their panels and their
// frame start hidden.
QCheckBox* MakeBox(QWidget* parent, const QString& caption, const QString& name, double widthTwips,
                   double heightTwips)
{
    auto* box = new QCheckBox(caption, parent);
    box->setObjectName(name);
    box->resize(TwipsToPixelsX(widthTwips), TwipsToPixelsY(heightTwips));
    return box;
}

}  // namespace

// Returns copies of the pointers, all null for a default GridRow. The widgets themselves stay
// owned by their Qt parent.
std::array<QWidget*, 6> GridRow::Widgets() const
{
    return {key, label, repeat, ctrl, alt, shift};
}

// The order counts: client_ must exist before the Create steps, because they parent their widgets
// to it. Among siblings Qt stacks later widgets above earlier ones, so the AUX area comes last and
// lies on top.
Form1::Form1(Module1& module, QWidget* parent) : QMainWindow(parent), module_(module)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Orvane Electronics, Inc. - VELMOR-PE Programmer"));
    setWindowIcon(AppIcon());
    // The document and device commands fill it; it is here so the client area is final.
    setMenuBar(new QMenuBar(this));

    client_ = new ClientArea([this] { Form_Resize(); }, this);
    client_->setObjectName(QStringLiteral("Client"));
    client_->setFont(WindowFont());
    setCentralWidget(client_);

    CreateInputRows();
    picture2_ = new Banner(client_);
    CreateOptions();
    CreateAuxArea();
}

// The suffix carries the index and aux picks the naming: "(3)" gives "ChkAlt(3)" and "SKey(3)" for
// an input row, "RChkAlt(3)" and "Rkey(3)" for an AUX row. The caller has to place the widgets.
GridRow Form1::CreateRow(QWidget* parent, const QString& suffix, bool aux)
{
    const QString prefix = aux ? QStringLiteral("R") : QString();
    GridRow row;
    row.repeat = MakeBox(parent, QStringLiteral("Repeat"), prefix + "ChkRepeat" + suffix, 975, 255);
    row.ctrl = MakeBox(parent, QStringLiteral("Control"), prefix + "ChkCtrl" + suffix, 990, 255);
    row.alt = MakeBox(parent, QStringLiteral("Alt"), prefix + "ChkAlt" + suffix, 615, 255);
    row.shift = MakeBox(parent, QStringLiteral("Shift"), prefix + "ChkShift" + suffix, 750, 255);
    row.label = new RowLabel(parent);
    row.label->setObjectName(prefix + "LabelI" + suffix);
    // Only the height is settled here; PlaceRow later sets the width from LabelColumnWidth.
    row.label->resize(row.label->width(), TwipsToPixelsY(255));
    row.key = new KeyButton(parent);
    row.key->setObjectName((aux ? QStringLiteral("Rkey") : QStringLiteral("SKey")) + suffix);
    return row;
}

void Form1::CreateInputRows()
{
    picEdge_ = new BorderPanel(client_);
    picEdge_->setObjectName(QStringLiteral("PicEdge"));
    picInner_ = new DrawingPanel(picEdge_->Client());
    picInner_->setObjectName(QStringLiteral("PicInner"));
    vScroll1_ = new QScrollBar(Qt::Vertical, picEdge_->Client());
    vScroll1_->setObjectName(QStringLiteral("VScroll1"));
    vScroll1_->resize(TwipsToPixelsX(255), vScroll1_->height());
    // An empty range holds the bar at 0 until PicEdge_Resize sets the real maximum.
    vScroll1_->setRange(0, 0);
    vScroll1_->setSingleStep(1);

    labelSizeTest_ = new QLabel(client_);
    labelSizeTest_->setObjectName(QStringLiteral("LabelSizeTest"));
    // MeasureLabel sizes this hidden label to each text, so the font set here decides the column
    // width.
    labelSizeTest_->setFont(LabelFont());
    labelSizeTest_->hide();

    for (int i = 0; i < vpe::kInputCount; ++i) {
        const GridRow row = CreateRow(picInner_, QStringLiteral("(%1)").arg(i), false);
        rows_[static_cast<std::size_t>(i)] = row;
        connect(row.repeat, &QCheckBox::toggled, this, [this, i] { ChkRepeat_Click(i); });
        for (QCheckBox* box : {row.ctrl, row.alt, row.shift})
            connect(box, &QCheckBox::toggled, this, [this, i, box] { ChkModifier_Click(i, box); });
        // The key pointer is copied into the lambda because row ends with each pass of the loop.
        connect(row.key, &QPushButton::clicked, this, [this, key = row.key] { KeyButton_Click(key, picEdge_); });
    }

    connect(picEdge_, &BorderPanel::Resized, this, &Form1::PicEdge_Resize);
    connect(vScroll1_, &QScrollBar::valueChanged, this, &Form1::VScroll1_Change);
}

void Form1::CreateOptions()
{
    frame1_ = new QGroupBox(QStringLiteral("Trackball/AUX Controls:"), client_);
    frame1_->setObjectName(QStringLiteral("Frame1"));
    frame1_->resize(TwipsToPixelsX(2295), TwipsToPixelsY(2895));

    struct Design {
        const char* caption;
        double top;
        double width;
    };
    // Check1..Check5; Check3 sits at the top of the frame.
    const std::array<Design, 5> design{{{"Reverse X Axis", 840, 1695},
                                        {"Reverse Y Axis", 1320, 1695},
                                        {"Active High", 360, 1695},
                                        {"Rotary-5 on AUX", 1800, 1935},
                                        {"Relay-8 on AUX", 2280, 1935}}};
    // The table index fixes the identity of a box and top only its place: entry 2, "Active High",
    // becomes Check3 although it is drawn first. Reordering the table would attach captions to the
    // wrong handlers.
    for (std::size_t n = 0; n < design.size(); ++n) {
        QCheckBox* box = MakeBox(frame1_, QString::fromLatin1(design[n].caption),
                                 QStringLiteral("Check%1").arg(n + 1), design[n].width, 495);
        box->move(TwipsToPixelsX(240), TwipsToPixelsY(design[n].top));
        check_[n] = box;
    }
    connect(Check1(), &QCheckBox::toggled, this, &Form1::Check1_Click);
    connect(Check2(), &QCheckBox::toggled, this, &Form1::Check2_Click);
    connect(Check3(), &QCheckBox::toggled, this, &Form1::Check3_Click);
    connect(Check4(), &QCheckBox::toggled, this, &Form1::Check4_Click);
    connect(Check5(), &QCheckBox::toggled, this, &Form1::Check5_Click);
}

void Form1::CreateAuxArea()
{
    // Created back to front: the frame, the border panel, then the rows' panel over both.
    frame2_ = new QGroupBox(QStringLiteral("Rotary-5 Key Assignments"), client_);
    frame2_->setObjectName(QStringLiteral("Frame2"));
    // Unlike picInner_, the AUX rows' panel is a sibling of its border panel, not a child. Moving
    // or hiding one leaves the other as it is, so both need the same treatment.
    rPicEdge_ = new BorderPanel(client_);
    rPicEdge_->setObjectName(QStringLiteral("RPicEdge"));
    rPicInner_ = new DrawingPanel(client_);
    rPicInner_->setObjectName(QStringLiteral("RPicInner"));

    for (int k = 0; k < vpe::kAuxCount; ++k) {
        const GridRow row = CreateRow(rPicInner_, QStringLiteral("(%1)").arg(k), true);
        auxRows_[static_cast<std::size_t>(k)] = row;
        row.repeat->setEnabled(false);
        // No interlock here, but a change is a change: the document is modified.
        for (QCheckBox* box : {row.ctrl, row.alt, row.shift})
            connect(box, &QCheckBox::toggled, this, [this] { module_.modified = true; });
        connect(row.key, &QPushButton::clicked, this, [this, key = row.key] { KeyButton_Click(key, rPicEdge_); });
        // An explicit hide() stays in force when the parent is shown, so showing rPicInner_ alone
        // does not bring up the rows.
        for (QWidget* w : row.Widgets())
            w->hide();
    }
    frame2_->hide();
    rPicEdge_->hide();
    rPicInner_->hide();
}

// Overwrites the measuring label's text on each call and returns the width in pixels. adjustSize()
// works while the label is hidden, so nothing flickers on screen.
int Form1::MeasureLabel(const QString& text)
{
    labelSizeTest_->setText(text);
    labelSizeTest_->adjustSize();
    return labelSizeTest_->width();
}
