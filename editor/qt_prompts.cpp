// SPDX-License-Identifier: MIT
#include "editor/qt_prompts.h"

#include <QDir>
#include <QFileDialog>
#include <QMessageBox>

#include "device/units.h"
#include "editor/unit_choice_dialog.h"
#include "editor/screen_ratio.h"
#include "keydialog/key_selection_dialog.h"

namespace vpe::editor {

namespace {

QString AskFileName(QWidget* parent, const QString& title, QFileDialog::AcceptMode mode)
{
    QFileDialog dialog(parent, title, QDir::currentPath());
    // Qt's own dialog everywhere: the same filters, suffix and confirmation on every desktop.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(mode);
    // Open does not insist on an existing file; reading the name reports what is wrong with it.
    dialog.setFileMode(QFileDialog::AnyFile);
    // Qt's name filters already ignore case; kept explicit so "*.VPE" goes on listing .vpe files.
    dialog.setFilter(dialog.filter() & ~QDir::CaseSensitive);
    const QStringList filters{QStringLiteral("Configuration Files (*.VPE)"), QStringLiteral("All Files (*.*)")};
    dialog.setNameFilters(filters);
    dialog.selectNameFilter(filters.first());
    // Appended only to a name typed without any suffix: "name.vpe" stays as typed.
    dialog.setDefaultSuffix(QStringLiteral("VPE"));
    // Qt's default size cuts the name and date columns; 800 x 500 at 96 dpi, scaled with the screen.
    const double scale = dialog.logicalDpiX() / 96.0;
    dialog.resize(static_cast<int>(800 * scale), static_cast<int>(500 * scale));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().first();
}

}  // namespace

QtPrompts::QtPrompts() = default;

QtPrompts::~QtPrompts() = default;

Prompts::Answer QtPrompts::Message(QWidget* parent, const QString& text, const QString& title, Icon icon,
                                   Buttons buttons)
{
    const QMessageBox::Icon boxIcon = icon == Icon::Information   ? QMessageBox::Information
                                      : icon == Icon::Exclamation ? QMessageBox::Warning
                                                                  : QMessageBox::Question;
    QMessageBox box(boxIcon, title, text, QMessageBox::NoButton, parent);
    if (buttons == Buttons::Ok) {
        box.setStandardButtons(QMessageBox::Ok);
        box.setEscapeButton(QMessageBox::Ok);
    } else {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        box.setDefaultButton(QMessageBox::Yes);
        box.setEscapeButton(QMessageBox::Cancel);
    }
    switch (box.exec()) {
    case QMessageBox::Yes:
        return Answer::Yes;
    case QMessageBox::No:
        return Answer::No;
    case QMessageBox::Cancel:
        return Answer::Cancel;
    default:
        return buttons == Buttons::Ok ? Answer::Ok : Answer::Cancel;
    }
}

QString QtPrompts::OpenFileName(QWidget* parent)
{
    return AskFileName(parent, QStringLiteral("Open Configuration File"), QFileDialog::AcceptOpen);
}

QString QtPrompts::SaveFileName(QWidget* parent)
{
    return AskFileName(parent, QStringLiteral("Save Configuration File"), QFileDialog::AcceptSave);
}

std::optional<int> QtPrompts::ChooseKey(QWidget* parent, const KeyRequest& request)
{
    KeySelectionDialog dialog(parent);
    dialog.ShowChoosingFor(request.input, request.currentKey);
    dialog.exec();
    return dialog.SelectedKey();
}

vpe::UnitChooser& QtPrompts::Units()
{
    if (!units_)
        units_ = std::make_unique<UnitChoiceDialog>(HorizontalTwipsPerPixel());
    return *units_;
}

}  // namespace vpe::editor
