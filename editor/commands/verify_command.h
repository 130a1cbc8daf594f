// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <cstdint>
#include <vector>

#include "core/config_diff.h"
#include "editor/dialogs/prompts.h"

namespace vpe::editor {

class DeviceSession;
class Document;

// What Verify says when the board holds exactly the window's configuration.
QString VerifyEqualMessage();
// What Verify shows when it does not: one row per difference, the item, this window's value
// and the board's value side by side.
Prompts::Report VerifyDifferencesReport(const std::vector<vpe::ConfigDifference>& differences,
                                        const std::string& unitText = {});

// "Verify Against VELMORPE": reads a board as Read From VELMORPE does, but only compares
// what it holds with the document. The document is left as it is.
class VerifyCommand final {
public:
    VerifyCommand(const Document& document, DeviceSession& session, Prompts& prompts, QWidget& owner);

    void Verify(std::int32_t productId);

private:
    const Document& document_;
    DeviceSession& session_;
    Prompts& prompts_;
    QWidget& owner_;
};

}  // namespace vpe::editor
