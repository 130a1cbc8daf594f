// SPDX-License-Identifier: MIT
#include "editor/commands/key_choice.h"

#include <optional>

#include "core/config_image.h"
#include "editor/dialogs/prompts.h"
#include "editor/document/document.h"

namespace vpe::editor {

void ChooseKey(Document& document, Prompts& prompts, QWidget* parent, int entry)
{
    RowFlags flags = document.EntryFlags(entry);
    // Only an input row keeps Repeat and the modifiers apart; a rotary entry may send both.
    const bool repeats = entry < kInputCount && flags.repeat;
    const Prompts::KeyRequest request{QString::fromLatin1(EntryName(entry)), document.EntryKey(entry), repeats};
    const std::optional<KeyChord> chosen = prompts.ChooseKey(parent, request);
    if (!chosen)
        return;
    // A key picked alone leaves the boxes as they are, so that they can be ticked first.
    if (chosen->modifiers == 0) {
        document.SetKey(entry, chosen->code);
        return;
    }
    // A chord says which modifiers the key goes with: the boxes become those, in the key's undo step.
    flags.ctrl = (chosen->modifiers & kCtrl) != 0;
    flags.shift = (chosen->modifiers & kShift) != 0;
    flags.alt = (chosen->modifiers & kAlt) != 0;
    document.SetEntry(entry, flags, chosen->code);
}

}  // namespace vpe::editor
