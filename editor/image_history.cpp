// SPDX-License-Identifier: MIT
#include "editor/image_history.h"

namespace vpe::editor {

// Keeps all states in one row with index_ on the current one. Undo and Redo only move index_,
// while Record cuts off what follows it before appending. Reset puts in base, so states_ is never
// empty.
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
        // Indices shift with the dropped front: saved_ 2 becomes 1, and saved_ 0 is forgotten.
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

}  // namespace vpe::editor
