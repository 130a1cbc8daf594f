// SPDX-License-Identifier: MIT
#include "editor/dialogs/qt_prompts.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>

#include "data/artwork.h"
#include "device/units.h"
#include "editor/dialogs/report_dialog.h"
#include "editor/dialogs/unit_choice_dialog.h"
#include "ui/screen_ratio.h"
#include "keydialog/key_selection_dialog.h"

namespace vpe::editor {

namespace {

// Each filter with the suffix a name typed without one gets while that filter is chosen.
struct FileType {
    QString filter;
    QString suffix;
};

QString AskFileName(QWidget* parent, const QString& title, QFileDialog::AcceptMode mode, const QList<FileType>& types,
                    const QString& startName = {})
{
    QFileDialog dialog(parent, title, QDir::currentPath());
    // Qt's own dialog everywhere: the same filters, suffix and confirmation on every desktop.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(mode);
    // Open does not insist on an existing file; reading the name reports what is wrong with it.
    dialog.setFileMode(QFileDialog::AnyFile);
    // Qt's name filters already ignore case; kept explicit so "*.VPE" goes on listing .vpe files.
    dialog.setFilter(dialog.filter() & ~QDir::CaseSensitive);
    QStringList filters;
    for (const FileType& type : types)
        filters << type.filter;
    dialog.setNameFilters(filters);
    dialog.selectNameFilter(filters.first());
    // Appended only to a name typed without any suffix: "name.vpe" stays as typed.
    dialog.setDefaultSuffix(types.first().suffix);
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog, types](const QString& filter) {
        for (const FileType& type : types)
            if (type.filter == filter && !type.suffix.isEmpty())
                dialog.setDefaultSuffix(type.suffix);
    });
    if (!startName.isEmpty()) {
        const QFileInfo start(startName);
        dialog.setDirectory(start.absolutePath());
        dialog.selectFile(start.fileName());
        for (const FileType& type : types)
            if (!type.suffix.isEmpty() && start.suffix().compare(type.suffix, Qt::CaseInsensitive) == 0) {
                dialog.selectNameFilter(type.filter);
                dialog.setDefaultSuffix(type.suffix);
            }
    }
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
    box.setWindowIcon(DialogIcon());
    QAbstractButton* withoutBoard = nullptr;
    if (buttons == Buttons::Ok || buttons == Buttons::OkOrEditWithoutBoard) {
        box.setStandardButtons(QMessageBox::Ok);
        box.setDefaultButton(QMessageBox::Ok);
        box.setEscapeButton(QMessageBox::Ok);
        if (buttons == Buttons::OkOrEditWithoutBoard)
            withoutBoard = box.addButton(EditWithoutBoardCaption(), QMessageBox::AcceptRole);
    } else {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        box.setDefaultButton(QMessageBox::Yes);
        box.setEscapeButton(QMessageBox::Cancel);
    }
    const int shown = box.exec();
    if (withoutBoard != nullptr && box.clickedButton() == withoutBoard)
        return Answer::EditWithoutBoard;
    switch (shown) {
    case QMessageBox::Yes:
        return Answer::Yes;
    case QMessageBox::No:
        return Answer::No;
    case QMessageBox::Cancel:
        return Answer::Cancel;
    default:
        return buttons == Buttons::YesNoCancel ? Answer::Cancel : Answer::Ok;
    }
}

void QtPrompts::ShowReport(QWidget* parent, const Report& report)
{
    ReportDialog dialog(report, parent);
    dialog.exec();
}

const FileType kConfigurationFiles{QStringLiteral("Configuration Files (*.VPE)"), QStringLiteral("VPE")};
const FileType kReadableFiles{QStringLiteral("Readable Configurations (*.json)"), QStringLiteral("json")};
// Open shows every file it can read at once; a name typed bare still means a .VPE file.
const FileType kEveryConfiguration{QStringLiteral("All Configurations (*.VPE *.json)"), QStringLiteral("VPE")};

QString QtPrompts::OpenFileName(QWidget* parent, const QString& folder)
{
    return AskFileName(
        parent, QStringLiteral("Open Configuration File"), QFileDialog::AcceptOpen,
        {kEveryConfiguration, kConfigurationFiles, kReadableFiles, {QStringLiteral("All Files (*.*)"), {}}},
        folder.isEmpty() ? QString() : folder + QLatin1Char('/'));
}

QString QtPrompts::SaveFileName(QWidget* parent, const QString& startName)
{
    return AskFileName(parent, QStringLiteral("Save Configuration File"), QFileDialog::AcceptSave,
                       {kConfigurationFiles, kReadableFiles}, startName);
}

QString QtPrompts::PdfFileName(QWidget* parent)
{
    return AskFileName(parent, QStringLiteral("Print Wiring Sheet"), QFileDialog::AcceptSave,
                       {{QStringLiteral("PDF Files (*.pdf)"), QStringLiteral("pdf")}});
}

std::optional<vpe::KeyChord> QtPrompts::ChooseKey(QWidget* parent, const KeyRequest& request)
{
    KeySelectionDialog dialog(parent);
    dialog.ShowChoosingFor(request.input, request.currentKey, request.repeats);
    dialog.exec();
    return dialog.SelectedChord();
}

vpe::UnitChooser& QtPrompts::Units()
{
    if (!units_)
        units_ = std::make_unique<UnitChoiceDialog>(HorizontalTwipsPerPixel());
    return *units_;
}

}  // namespace vpe::editor
