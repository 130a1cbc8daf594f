// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <deque>
#include <optional>

#include "core/config_image.h"

namespace vpe::editor {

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

}  // namespace vpe::editor
