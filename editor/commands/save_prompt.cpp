// SPDX-License-Identifier: MIT
#include "editor/commands/save_prompt.h"

#include <QDir>

#include <utility>

#include "editor/commands/document_commands.h"
#include "editor/dialogs/prompts.h"
#include "editor/document/document.h"

namespace vpe::editor {

SavePrompt::SavePrompt(const Document& document, Prompts& prompts, QWidget& owner, std::function<bool()> save)
    : document_(document), prompts_(prompts), owner_(owner), save_(std::move(save))
{
}

bool SavePrompt::Allows() const
{
    if (!document_.Modified())
        return true;
    QString text = QStringLiteral("Do You Want To Save This File?");
    if (!document_.FileName().isEmpty())
        text += QStringLiteral("\n\n") + QDir::toNativeSeparators(document_.FileName());
    if (LabelsWouldBeLost(document_))
        text += QStringLiteral("\n\nThe labels are not saved: a .VPE file holds no labels. Yes asks for a Readable "
                               "Configuration (.json) to keep them in; No lets them go.");
    switch (prompts_.Message(&owner_, text, QStringLiteral("Save File?"), Prompts::Icon::Question,
                             Prompts::Buttons::YesNoCancel)) {
    case Prompts::Answer::Yes:
        return save_();
    case Prompts::Answer::No:
        return true;
    default:
        return false;
    }
}

}  // namespace vpe::editor
