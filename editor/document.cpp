// SPDX-License-Identifier: MIT
#include "editor/document.h"

namespace vpe::editor {

namespace {

constexpr std::uint8_t kOptionBits = kReverseX | kReverseY | kActiveHigh | kRotary5OnAux | kRelay8OnAux;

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
    out[kOptionsOffset] = image[kOptionsOffset] & kOptionBits;
    return out;
}

Document::Document(QObject* parent) : QObject(parent), image_(BlankImage()), history_(image_)
{
    history_.MarkSaved();
}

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

void Document::SetOption(std::uint8_t bit, bool on)
{
    const auto options = static_cast<std::uint8_t>(on ? image_[kOptionsOffset] | bit : image_[kOptionsOffset] & ~bit);
    if (image_[kOptionsOffset] != options) {
        image_[kOptionsOffset] = options;
        emit optionsChanged();
    }
    RecordEdit();
}

void Document::Clear()
{
    image_ = BlankImage();
    SetFileName({});
    history_.Reset(image_);
    history_.MarkSaved();
    SetModified(false);
    emit replaced(true);
    emit undoAvailabilityChanged(CanUndo(), CanRedo());
}

void Document::Replace(const ConfigImage& image)
{
    image_ = Normalized(image);
    Restart();
}

void Document::ReplaceWithEarlier(const EarlierFormat& earlier)
{
    // Onto the default configuration, not the previous document: the same file opens the same way.
    Replace(ImageFromEarlierFormat(earlier));
}

void Document::MarkSaved(const QString& fileName)
{
    SetFileName(fileName);
    history_.MarkSaved();
    SetModified(false);
}

void Document::MarkUnsaved()
{
    SetFileName({});
    history_.Reset(image_);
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
    if (modified_ == modified)
        return;
    modified_ = modified;
    emit modifiedChanged(modified_);
}

void Document::RecordEdit()
{
    const bool stepped = history_.Record(image_);
    SetModified(true);
    if (stepped)
        emit undoAvailabilityChanged(CanUndo(), CanRedo());
}

void Document::Restart()
{
    history_.Reset(image_);
    if (!modified_)
        history_.MarkSaved();
    emit replaced(false);
    emit undoAvailabilityChanged(CanUndo(), CanRedo());
}

void Document::Undo()
{
    if (const std::optional<ConfigImage> image = history_.Undo())
        Show(*image);
}

void Document::Redo()
{
    if (const std::optional<ConfigImage> image = history_.Redo())
        Show(*image);
}

void Document::Show(const ConfigImage& image)
{
    image_ = image;
    SetModified(!history_.AtSaved());
    emit replaced(false);
    emit undoAvailabilityChanged(CanUndo(), CanRedo());
}

}  // namespace vpe::editor
