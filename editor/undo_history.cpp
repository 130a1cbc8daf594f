// SPDX-License-Identifier: MIT
#include "editor/undo_history.h"

#include <QAction>
#include <QCheckBox>
#include <QMenu>

#include "editor/form1.h"
#include "editor/key_button.h"
#include "editor/menus.h"
#include "editor/module1.h"

ImageHistory::ImageHistory(const vpe::ConfigImage& base, std::size_t limit) : limit_(limit < 1 ? 1 : limit)
{
    Reset(base);
}

void ImageHistory::Reset(const vpe::ConfigImage& base)
{
    states_.assign(1, base);
    index_ = 0;
    saved_.reset();
}

bool ImageHistory::Record(const vpe::ConfigImage& now)
{
    if (now == states_[index_])
        return false;
    states_.resize(index_ + 1);
    if (saved_ && *saved_ > index_)
        saved_.reset();
    states_.push_back(now);
    ++index_;
    if (states_.size() > limit_ + 1) {
        states_.pop_front();
        --index_;
        if (saved_)
            saved_ = *saved_ == 0 ? std::optional<std::size_t>() : std::optional<std::size_t>(*saved_ - 1);
    }
    return true;
}

std::optional<vpe::ConfigImage> ImageHistory::Undo()
{
    if (!CanUndo())
        return std::nullopt;
    return states_[--index_];
}

std::optional<vpe::ConfigImage> ImageHistory::Redo()
{
    if (!CanRedo())
        return std::nullopt;
    return states_[++index_];
}

UndoHistory::UndoHistory(Form1& form, QObject* parent)
    : QObject(parent), form_(form), module_(form.module()), history_(form.BuildConfigImage())
{
    // clicked comes from the user alone and after the box's reactions have run; a program's
    // setChecked only toggles. The key buttons' handler is connected first, so by the time
    // this runs the dialog has answered and a cancel has changed nothing.
    const auto connectRow = [this](const GridRow& row) {
        for (QCheckBox* box : {row.repeat, row.ctrl, row.alt, row.shift})
            connect(box, &QCheckBox::clicked, this, &UndoHistory::Record);
        connect(row.key, &QPushButton::clicked, this, &UndoHistory::Record);
    };
    for (int i = 0; i < vpe::kInputCount; ++i)
        connectRow(form_.InputRow(i));
    for (int k = 0; k < vpe::kAuxCount; ++k)
        connectRow(form_.AuxRow(k));
    for (QCheckBox* box : {form_.Check1(), form_.Check2(), form_.Check3(), form_.Check4(), form_.Check5()})
        connect(box, &QCheckBox::clicked, this, &UndoHistory::Record);
    connect(&form_, &Form1::configurationReplaced, this, [this] {
        if (!applying_)
            Restart();
    });
    if (!module_.modified)
        history_.MarkSaved();
    Remember();
}

void UndoHistory::ConnectMenu(const MainMenu& menu)
{
    connect(menu.eundo, &QAction::triggered, this, &UndoHistory::Undo);
    connect(menu.eredo, &QAction::triggered, this, &UndoHistory::Redo);
    connect(this, &UndoHistory::availabilityChanged, menu.eundo,
            [undo = menu.eundo, redo = menu.eredo](bool canUndo, bool canRedo) {
                undo->setEnabled(canUndo);
                redo->setEnabled(canRedo);
            });
    for (QAction* command : {menu.fnew, menu.fopen, menu.fsave, menu.fsaveas, menu.freceive})
        connect(command, &QAction::triggered, this, &UndoHistory::Settle);
    menu.eundo->setEnabled(CanUndo());
    menu.eredo->setEnabled(CanRedo());
}

void UndoHistory::Record()
{
    if (applying_)
        return;
    if (history_.Record(form_.BuildConfigImage()))
        Announce();
    Remember();
}

void UndoHistory::Restart()
{
    history_.Reset(form_.BuildConfigImage());
    Remember();
    Announce();
}

void UndoHistory::Settle()
{
    if (!module_.modified) {
        history_.MarkSaved();
    } else if (module_.fileName != knownFileName_ || !knownModified_) {
        // Only a read from a board leaves a document nameless or modified by itself; when it
        // failed, the controls are as they were, but the document is a new one all the same.
        Restart();
    }
    Remember();
}

void UndoHistory::Undo()
{
    if (const std::optional<vpe::ConfigImage> image = history_.Undo())
        Show(*image);
}

void UndoHistory::Redo()
{
    if (const std::optional<vpe::ConfigImage> image = history_.Redo())
        Show(*image);
}

void UndoHistory::Show(const vpe::ConfigImage& image)
{
    applying_ = true;
    form_.ApplyConfigImage(image);
    applying_ = false;
    module_.modified = !history_.AtSaved();
    Remember();
    Announce();
}

void UndoHistory::Remember()
{
    knownFileName_ = module_.fileName;
    knownModified_ = module_.modified;
}

void UndoHistory::Announce() { emit availabilityChanged(CanUndo(), CanRedo()); }
