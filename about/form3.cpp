// SPDX-License-Identifier: MIT
#include "about/form3.h"

#include "about/artwork.h"
#include "about/logo_box.h"
#include "about/twips.h"

#include <QFont>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

namespace {

struct TwipsRect {
    int left, top, width, height;
};

constexpr int kClientWidth = 5310;
constexpr int kClientHeight = 3135;

QFont LabelFont(bool bold)
{
    QFont font;
    // The design font is a Windows bitmap face; elsewhere the first metric-close face found wins.
    font.setFamilies({"MS Sans Serif", "Microsoft Sans Serif", "Arial", "Liberation Sans"});
    font.setPointSizeF(8.25);
    font.setBold(bold);
    return font;
}

} // namespace

Form3::Form3(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint
                          | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                          | Qt::WindowCloseButtonHint)
{
    setObjectName("Form3");
    setWindowTitle("About VELMOR-PE Programmer");
    setWindowIcon(AppIcon());
    setFont(LabelFont(false));

    const double dpiX = logicalDpiX();
    const double dpiY = logicalDpiY();
    const auto place = [&](QWidget* widget, TwipsRect r) {
        widget->setGeometry(TwipsToPixels(r.left, dpiX), TwipsToPixels(r.top, dpiY),
                            TwipsToPixels(r.width, dpiX), TwipsToPixels(r.height, dpiY));
    };
    setFixedSize(TwipsToPixels(kClientWidth, dpiX), TwipsToPixels(kClientHeight, dpiY));

    // Created first so that it heads the tab order.
    Command1 = new QPushButton("OK", this);
    Command1->setObjectName("Command1");
    Command1->setDefault(true);
    place(Command1, {3840, 2400, 1215, 495});
    connect(Command1, &QPushButton::clicked, this, &Form3::Command1_Click);

    Picture1 = new LogoBox(this);
    Picture1->setObjectName("Picture1");
    place(Picture1, {120, 120, 1800, 1800});

    const auto label = [&](const char* name, const QString& text, bool bold, TwipsRect r) {
        auto* widget = new QLabel(text, this);
        widget->setObjectName(name);
        widget->setFont(LabelFont(bold));
        widget->setTextFormat(Qt::PlainText);
        widget->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        place(widget, r);
        return widget;
    };
    Label1 = label("Label1", "Orvane Electronics, Inc.", true, {2040, 360, 2655, 255});
    Label2 = label("Label2", "VELMOR-PE Programmer", true, {2040, 660, 2775, 255});
    Label3 = label("Label3", " Version 30790W", true, {2040, 1560, 2775, 255});
    Label4 = label("Label4", "Free software under the MIT licence.", false,
                   {120, 2640, 3375, 255});

    Frame1 = new QFrame(this);
    Frame1->setObjectName("Frame1");
    Frame1->setFrameShape(QFrame::HLine);
    Frame1->setFrameShadow(QFrame::Sunken);
    place(Frame1, {120, 2040, 5055, 120});

    const QScreen* screen = parent != nullptr ? parent->screen() : QGuiApplication::primaryScreen();
    if (screen != nullptr)
        move(screen->availableGeometry().center() - rect().center());
    Command1->setFocus();
}

void Form3::Command1_Click() { accept(); }
