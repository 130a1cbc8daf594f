// SPDX-License-Identifier: MIT
#include "about/about_dialog.h"

#include "data/artwork.h"
#include "about/logo_box.h"
#include "ui/control_names.h"
#include "ui/twips.h"

#include <QFont>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

namespace vpe {

namespace {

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

}  // namespace

AboutDialog::AboutDialog(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QString::fromLatin1(names::kAboutBox));
    setWindowTitle("About VELMOR-PE Programmer");
    setWindowIcon(DialogIcon());
    setFont(LabelFont(false));

    const TwipsPerPixel dpiX = TwipsPerPixel::ForDpi(logicalDpiX());
    const TwipsPerPixel dpiY = TwipsPerPixel::ForDpi(logicalDpiY());
    const auto place = [&](QWidget* widget, TwipsRect r) {
        widget->setGeometry(TwipsToPixels(r.left, dpiX), TwipsToPixels(r.top, dpiY), TwipsToPixels(r.width, dpiX),
                            TwipsToPixels(r.height, dpiY));
    };
    setFixedSize(TwipsToPixels(kClientWidth, dpiX), TwipsToPixels(kClientHeight, dpiY));

    // Created first so that it heads the tab order.
    okButton_ = new QPushButton("OK", this);
    okButton_->setObjectName(QString::fromLatin1(names::kAboutOk));
    okButton_->setDefault(true);
    place(okButton_, {3840, 2400, 1215, 495});
    connect(okButton_, &QPushButton::clicked, this, &AboutDialog::accept);

    logo_ = new LogoBox(this);
    logo_->setObjectName(QString::fromLatin1(names::kAboutLogo));
    logo_->setAccessibleName(QStringLiteral("Orvane Electronics logo"));
    place(logo_, {120, 120, 1800, 1800});

    const auto label = [&](const char* name, const QString& text, bool bold, TwipsRect r) {
        auto* widget = new QLabel(text, this);
        widget->setObjectName(QString::fromLatin1(name));
        widget->setFont(LabelFont(bold));
        widget->setTextFormat(Qt::PlainText);
        widget->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        place(widget, r);
        return widget;
    };
    companyLabel_ = label(names::kAboutCompany, "Orvane Electronics, Inc.", true, {2040, 360, 2655, 255});
    programLabel_ = label(names::kAboutProgram, "VELMOR-PE Programmer", true, {2040, 660, 2775, 255});
    versionLabel_ = label(names::kAboutVersion, " Version 30790W", true, {2040, 1560, 2775, 255});
    licenceLabel_ = label(names::kAboutLicence, "Free software under the MIT licence.", false, {120, 2640, 3375, 255});

    rule_ = new QFrame(this);
    rule_->setObjectName(QString::fromLatin1(names::kAboutRule));
    rule_->setFrameShape(QFrame::HLine);
    rule_->setFrameShadow(QFrame::Sunken);
    place(rule_, {120, 2040, 5055, 120});

    const QScreen* screen = parent != nullptr ? parent->screen() : QGuiApplication::primaryScreen();
    if (screen != nullptr)
        move(screen->availableGeometry().center() - rect().center());
    okButton_->setFocus();
}

}  // namespace vpe
