// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <cstdint>

class QWidget;

namespace vpe::editor {

struct TransferOutcome;
class DeviceSession;
class Document;
class Prompts;
class SavePrompt;

// "Write To VELMORPE" and "Read From VELMORPE": move the document to a board and back through
// the device session, telling the user over `owner` how it went.
class DeviceCommands final {
public:
    // `askToSave` comes before a read replaces a modified document.
    DeviceCommands(Document& document, DeviceSession& session, const SavePrompt& askToSave, Prompts& prompts,
                   QWidget& owner);

    void Write(std::int32_t productId);
    void Read(std::int32_t productId);

private:
    Document& document_;
    DeviceSession& session_;
    const SavePrompt& askToSave_;
    Prompts& prompts_;
    QWidget& owner_;
};

}  // namespace vpe::editor
