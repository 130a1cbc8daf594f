// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <QString>
#include <cstdint>
#include <optional>
#include <string>

#include "core/config_file.h"
#include "core/config_image.h"
#include "editor/document/image_history.h"
#include "editor/document/row_flags.h"

namespace vpe::editor {

// What one undo step restores: the configuration with the names of its entries.
struct DocumentState {
    ConfigImage image{};
    EntryLabels labels;
    friend bool operator==(const DocumentState&, const DocumentState&) = default;
};

// The configuration being edited, the file it came from and whether it has changed since.
// Views show it and edit it through the methods below; each user edit is one undo step.
// Whole replacements (New, Open, Read) start the undo history afresh.
class Document final : public QObject {
    Q_OBJECT
public:
    explicit Document(QObject* parent = nullptr);

    // The configuration as it is written to a file or a board.
    const ConfigImage& Image() const { return image_; }
    RowFlags EntryFlags(int entry) const;
    std::uint8_t EntryKey(int entry) const;
    bool Option(std::uint8_t bit) const { return (image_[kOptionsOffset] & bit) != 0; }
    // What each input and rotary entry is wired to; empty when unnamed.
    const EntryLabels& Labels() const { return labels_; }
    const std::string& Label(int entry) const { return labels_.at(static_cast<std::size_t>(entry)); }
    const QString& FileName() const { return fileName_; }
    // Changed since its file was written, or named where its file keeps no names.
    bool Modified() const { return modified_; }
    // Some entry is named.
    bool HasLabels() const;
    // Some entry is named and the file last saved (a .VPE file) holds no names.
    bool LabelsNotInFile() const;

    // A user's edits. An input row keeps Repeat and the modifiers apart: whichever was set
    // last wins. Each marks the document modified, even when nothing changed.
    void SetRepeat(int entry, bool on);
    void SetModifier(int entry, RowFlags modifier, bool on);
    void SetKey(int entry, int code);
    // A row's key and boxes at once, as a paste or Clear gives them: one edit, one undo step. An
    // input row's Repeat clears its modifiers, as its boxes do.
    void SetEntry(int entry, const RowFlags& flags, int code);
    void SetOption(std::uint8_t bit, bool on);
    // Names an entry; a label LabelProblem finds fault with (a control character, a line
    // separator, a direction control, piled-up marks, too long) is refused, and the reason
    // returned. Marks the document modified, as the other edits do.
    std::optional<std::string> SetLabel(int entry, const std::string& label);

    // New: a blank configuration, no file name, unmodified.
    void Clear();
    // A whole configuration, as a file or a board gives it; name and flag stay as they are.
    void Replace(const ConfigImage& image);
    // A whole configuration with its labels, as a readable file gives it.
    void Replace(const ConfigImage& image, const EntryLabels& labels);
    // The document's file now holds it under `fileName`; a file that holds no labels leaves a
    // labelled document modified, so that closing it asks first.
    void MarkSaved(const QString& fileName, bool fileHoldsLabels = true);
    // A configuration that no file holds (as one read from a board): nameless and modified.
    void MarkUnsaved();
    // Names the document's file without saving it (tests set up documents with it).
    void SetFileName(const QString& fileName);
    // The one place the modified flag is written; edits and saves call it themselves. Labels
    // that the file does not hold keep it set.
    void SetModified(bool modified);

    void Undo();
    void Redo();
    bool CanUndo() const { return history_.CanUndo(); }
    bool CanRedo() const { return history_.CanRedo(); }

signals:
    void entryChanged(int entry);
    void labelChanged(int entry);
    void optionsChanged();
    // The whole configuration changed.
    void replaced();
    void fileNameChanged(const QString& fileName);
    void modifiedChanged(bool modified);
    void undoAvailabilityChanged(bool canUndo, bool canRedo);

private:
    void SetEntryFlags(int entry, const RowFlags& flags);
    void RecordEdit();
    void Restart();
    void Show(const DocumentState& state);
    DocumentState State() const { return {image_, labels_}; }

    ConfigImage image_{};
    EntryLabels labels_;
    QString fileName_;
    bool modified_ = false;
    bool fileHoldsLabels_ = true;
    History<DocumentState> history_;
};

// The configuration the controls can show: the image's tag, flags as the boxes hold them
// (Repeat clears an input row's modifiers), key codes, and the option bits.
ConfigImage Normalized(const ConfigImage& image);

}  // namespace vpe::editor
