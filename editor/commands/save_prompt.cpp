// SPDX-License-Identifier: MIT
#include "editor/commands/save_prompt.h"

#include <utility>

#include "editor/dialogs/prompts.h"
#include "editor/document/document.h"

namespace vpe::editor {

SavePrompt::SavePrompt(const Document& document, Prompts& prompts, QWidget& owner, std::function<void()> save)
    : document_(document), prompts_(prompts), owner_(owner), save_(std::move(save))
{
}

bool SavePrompt::Allows() const
{
    if (!document_.Modified())
        return true;
    switch (prompts_.Message(&owner_, QStringLiteral("Do You Want To Save This File?"), QStringLiteral("Save File?"),
                             Prompts::Icon::Question, Prompts::Buttons::YesNoCancel)) {
    case Prompts::Answer::Yes:
        save_();
        return !document_.Modified();
    case Prompts::Answer::No:
        return true;
    default:
        return false;
    }
}

}  // namespace vpe::editor
