// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <QString>
#include <cstddef>
#include <deque>
#include <optional>

#include "core/config_image.h"

class Form1;
class Module1;
struct MainMenu;

// The configurations a document has gone through, oldest first, with the one shown now and
// the one its file holds (if any of them). Bounded: the oldest go first.
class ImageHistory final {
public:
    static constexpr std::size_t kDefaultLimit = 1000;

    explicit ImageHistory(const vpe::ConfigImage& base, std::size_t limit = kDefaultLimit);

    // Starts afresh from `base`, with nothing to undo or redo and no saved state.
    void Reset(const vpe::ConfigImage& base);
    // A new current state after a user's change; drops whatever could have been redone.
    // False, and nothing recorded, when `now` is the current state.
    bool Record(const vpe::ConfigImage& now);
    // Move one step; the new current state, or nothing when there is no step that way.
    std::optional<vpe::ConfigImage> Undo();
    std::optional<vpe::ConfigImage> Redo();

    bool CanUndo() const { return index_ > 0; }
    bool CanRedo() const { return index_ + 1 < states_.size(); }
    const vpe::ConfigImage& Current() const { return states_[index_]; }
    std::size_t Steps() const { return states_.size() - 1; }

    // The current state is the one the document's file holds (or a fresh document is).
    void MarkSaved() { saved_ = index_; }
    void ForgetSaved() { saved_.reset(); }
    bool AtSaved() const { return saved_ == index_; }

private:
    std::deque<vpe::ConfigImage> states_;
    std::size_t index_ = 0;
    std::optional<std::size_t> saved_;
    std::size_t limit_;
};

// Undo and Redo of the user's changes to the main window's controls. Every click on a box
// (with the reactions it sets off), every key choice and every option click is one step; the
// modified flag follows the history. New, Open and Read from a board start it afresh.
class UndoHistory final : public QObject {
    Q_OBJECT
public:
    explicit UndoHistory(Form1& form, QObject* parent = nullptr);

    // Wires Undo and Redo, and settles the history after each file command of `menu`. Connect
    // it after the commands themselves, so that it runs once they have finished.
    void ConnectMenu(const MainMenu& menu);

    void Undo();
    void Redo();
    bool CanUndo() const { return history_.CanUndo(); }
    bool CanRedo() const { return history_.CanRedo(); }

    // After a command that may have saved the document or given it a board's configuration:
    // a clear modified flag marks the current state as the saved one; a document that has
    // become nameless or modified without a user's change was read from a board.
    void Settle();

signals:
    void availabilityChanged(bool canUndo, bool canRedo);

private:
    void Record();
    void Restart();
    void Show(const vpe::ConfigImage& image);
    void Remember();
    void Announce();

    Form1& form_;
    Module1& module_;
    ImageHistory history_;
    bool applying_ = false;
    // The document as last seen by this history, to tell what a command did to it.
    QString knownFileName_;
    bool knownModified_ = false;
};
