// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <deque>
#include <optional>

#include "core/config_image.h"

namespace vpe::editor {

// The states a document has gone through, oldest first, with the one shown now and
// the one its file holds (if any of them). Bounded: the oldest go first.
template <typename State>
class History final {
public:
    static constexpr std::size_t kDefaultLimit = 1000;

    explicit History(const State& base, std::size_t limit = kDefaultLimit) : limit_(limit < 1 ? 1 : limit)
    {
        Reset(base);
    }

    // Starts afresh from `base`, with nothing to undo or redo and no saved state.
    void Reset(const State& base)
    {
        states_.assign(1, base);
        index_ = 0;
        saved_.reset();
    }
    // A new current state after a user's change; drops whatever could have been redone.
    // False, and nothing recorded, when `now` is the current state.
    bool Record(const State& now)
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
    // Move one step; the new current state, or nothing when there is no step that way.
    std::optional<State> Undo()
    {
        if (!CanUndo())
            return std::nullopt;
        return states_[--index_];
    }
    std::optional<State> Redo()
    {
        if (!CanRedo())
            return std::nullopt;
        return states_[++index_];
    }

    bool CanUndo() const { return index_ > 0; }
    bool CanRedo() const { return index_ + 1 < states_.size(); }
    const State& Current() const { return states_[index_]; }
    std::size_t Steps() const { return states_.size() - 1; }

    // The current state is the one the document's file holds (or a fresh document is).
    void MarkSaved() { saved_ = index_; }
    bool AtSaved() const { return saved_ == index_; }

private:
    std::deque<State> states_;
    std::size_t index_ = 0;
    std::optional<std::size_t> saved_;
    std::size_t limit_;
};

using ImageHistory = History<vpe::ConfigImage>;

}  // namespace vpe::editor
