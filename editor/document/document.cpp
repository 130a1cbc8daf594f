// SPDX-License-Identifier: MIT
#include "editor/document/document.h"

#include <algorithm>

#include "core/board_options.h"
#include "core/config_text.h"

namespace vpe::editor {

namespace {

ConfigImage BlankImage()
{
    ConfigImage image{};
    image[0] = kImageTag;
    for (int e = 0; e < kEntryCount; ++e)
        image[FlagsOffset(e)] = EncodeFlags({});
    return image;
}

RowFlags ShownFlags(int entry, std::uint8_t flags)
{
    RowFlags row = DecodeFlags(flags);
    if (entry < kInputCount && row.repeat)
        row.ctrl = row.alt = row.shift = false;
    return row;
}

}  // namespace

ConfigImage Normalized(const ConfigImage& image)
{
    ConfigImage out{};
    out[0] = kImageTag;
    for (int e = 0; e < kEntryCount; ++e) {
        out[FlagsOffset(e)] = EncodeFlags(ShownFlags(e, image[FlagsOffset(e)]));
        out[KeyOffset(e)] = image[KeyOffset(e)];
    }
    out[kOptionsOffset] = image[kOptionsOffset] & kKnownOptionBits;
    return out;
}

Document::Document(QObject* parent) : QObject(parent), image_(BlankImage()), history_(State()) { history_.MarkSaved(); }

RowFlags Document::EntryFlags(int entry) const { return DecodeFlags(image_[FlagsOffset(entry)]); }

std::uint8_t Document::EntryKey(int entry) const { return image_[KeyOffset(entry)]; }

void Document::SetEntryFlags(int entry, const RowFlags& flags)
{
    const std::uint8_t encoded = EncodeFlags(flags);
    if (image_[FlagsOffset(entry)] != encoded) {
        image_[FlagsOffset(entry)] = encoded;
        emit entryChanged(entry);
    }
    RecordEdit();
}

void Document::SetRepeat(int entry, bool on)
{
    RowFlags flags = EntryFlags(entry);
    flags.repeat = on;
    if (on && entry < kInputCount)
        flags.ctrl = flags.alt = flags.shift = false;
    SetEntryFlags(entry, flags);
}

void Document::SetModifier(int entry, RowFlags modifier, bool on)
{
    RowFlags flags = EntryFlags(entry);
    if (modifier.ctrl)
        flags.ctrl = on;
    if (modifier.alt)
        flags.alt = on;
    if (modifier.shift)
        flags.shift = on;
    if (on && entry < kInputCount)
        flags.repeat = false;
    SetEntryFlags(entry, flags);
}

void Document::SetKey(int entry, int code)
{
    const auto key = static_cast<std::uint8_t>(code);
    if (image_[KeyOffset(entry)] != key) {
        image_[KeyOffset(entry)] = key;
        emit entryChanged(entry);
    }
    RecordEdit();
}

void Document::SetEntry(int entry, const RowFlags& flags, int code)
{
    const std::uint8_t encoded = EncodeFlags(ShownFlags(entry, EncodeFlags(flags)));
    const auto key = static_cast<std::uint8_t>(code);
    if (image_[FlagsOffset(entry)] != encoded || image_[KeyOffset(entry)] != key) {
        image_[FlagsOffset(entry)] = encoded;
        image_[KeyOffset(entry)] = key;
        emit entryChanged(entry);
    }
    RecordEdit();
}

void Document::SetOption(std::uint8_t bit, bool on)
{
    const auto options = static_cast<std::uint8_t>(on ? image_[kOptionsOffset] | bit : image_[kOptionsOffset] & ~bit);
    if (image_[kOptionsOffset] != options) {
        image_[kOptionsOffset] = options;
        emit optionsChanged();
    }
    RecordEdit();
}

std::optional<std::string> Document::SetLabel(int entry, const std::string& label)
{
    if (std::optional<std::string> problem = LabelProblem(label))
        return problem;
    std::string& kept = labels_.at(static_cast<std::size_t>(entry));
    if (kept != label) {
        kept = label;
        emit labelChanged(entry);
    }
    RecordEdit();
    return std::nullopt;
}

void Document::Clear()
{
    image_ = BlankImage();
    labels_ = {};
    fileHoldsLabels_ = true;
    SetFileName({});
    history_.Reset(State());
    history_.MarkSaved();
    SetModified(false);
    emit replaced();
    emit undoAvailabilityChanged(CanUndo(), CanRedo());
}

void Document::Replace(const ConfigImage& image) { Replace(image, {}); }

void Document::Replace(const ConfigImage& image, const EntryLabels& labels)
{
    image_ = Normalized(image);
    labels_ = labels;
    Restart();
}

bool Document::HasLabels() const
{
    return std::ranges::any_of(labels_, [](const std::string& label) { return !label.empty(); });
}

bool Document::LabelsNotInFile() const { return !fileHoldsLabels_ && HasLabels(); }

void Document::MarkSaved(const QString& fileName, bool fileHoldsLabels)
{
    fileHoldsLabels_ = fileHoldsLabels;
    SetFileName(fileName);
    history_.MarkSaved();
    SetModified(false);
}

void Document::MarkUnsaved()
{
    SetFileName({});
    history_.Reset(State());
    SetModified(true);
    emit undoAvailabilityChanged(CanUndo(), CanRedo());
}

void Document::SetFileName(const QString& fileName)
{
    if (fileName_ == fileName)
        return;
    fileName_ = fileName;
    emit fileNameChanged(fileName_);
}

void Document::SetModified(bool modified)
{
    modified = modified || LabelsNotInFile();
    if (modified_ == modified)
        return;
    modified_ = modified;
    emit modifiedChanged(modified_);
}

void Document::RecordEdit()
{
    const bool stepped = history_.Record(State());
    SetModified(true);
    if (stepped)
        emit undoAvailabilityChanged(CanUndo(), CanRedo());
}

void Document::Restart()
{
    history_.Reset(State());
    if (!modified_)
        history_.MarkSaved();
    emit replaced();
    emit undoAvailabilityChanged(CanUndo(), CanRedo());
}

void Document::Undo()
{
    if (const std::optional<DocumentState> state = history_.Undo())
        Show(*state);
}

void Document::Redo()
{
    if (const std::optional<DocumentState> state = history_.Redo())
        Show(*state);
}

void Document::Show(const DocumentState& state)
{
    image_ = state.image;
    const EntryLabels before = labels_;
    labels_ = state.labels;
    SetModified(!history_.AtSaved());
    emit replaced();
    for (int e = 0; e < kEntryCount; ++e)
        if (before.at(static_cast<std::size_t>(e)) != labels_.at(static_cast<std::size_t>(e)))
            emit labelChanged(e);
    emit undoAvailabilityChanged(CanUndo(), CanRedo());
}

}  // namespace vpe::editor
