// SPDX-License-Identifier: MIT
#include "editor/commands/device_commands.h"

#include "device/transfer.h"
#include "editor/commands/save_prompt.h"
#include "editor/dialogs/prompts.h"
#include "editor/document/document.h"
#include "editor/transfer/device_session.h"

namespace vpe::editor {

DeviceCommands::DeviceCommands(Document& document, DeviceSession& session, const SavePrompt& askToSave,
                               Prompts& prompts, QWidget& owner)
    : document_(document), session_(session), askToSave_(askToSave), prompts_(prompts), owner_(owner)
{
}

void DeviceCommands::Write(std::int32_t productId)
{
    session_.Write(productId, document_.Image(), [this](const TransferOutcome& outcome) {
        if (outcome.result == DeviceResult::Success)
            prompts_.Message(&owner_, NamingTheBoard(QStringLiteral("VELMOR-PE Programmed Successfully"), outcome),
                             QStringLiteral("Programmed"), Prompts::Icon::Information);
    });
}

void DeviceCommands::Read(std::int32_t productId)
{
    // Asked before the session starts: the Save it may run waits for no transfer.
    if (session_.Busy() || !askToSave_.Allows())
        return;
    session_.Read(productId, [this](const TransferOutcome& outcome) {
        // A read that fails leaves the document as it was: its file, its mark and its history.
        if (outcome.result != DeviceResult::Success)
            return;
        // The board's configuration is held by no file: nameless and modified.
        document_.Replace(outcome.image);
        document_.MarkUnsaved();
        prompts_.Message(
            &owner_,
            NamingTheBoard(QStringLiteral("Configuration File Read Successfully From The VELMORPE Device"), outcome),
            QStringLiteral("Successful Read"), Prompts::Icon::Information);
    });
}

}  // namespace vpe::editor
