// SPDX-License-Identifier: MIT
#include "editor/commands/key_choice.h"

#include <optional>

#include "core/config_image.h"
#include "editor/dialogs/prompts.h"
#include "editor/document/document.h"

namespace vpe::editor {

void ChooseKey(Document& document, Prompts& prompts, QWidget* parent, int entry)
{
    const Prompts::KeyRequest request{QString::fromLatin1(EntryName(entry)), document.EntryKey(entry)};
    if (const std::optional<int> code = prompts.ChooseKey(parent, request))
        document.SetKey(entry, *code);
}

}  // namespace vpe::editor
