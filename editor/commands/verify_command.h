// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <QString>
#include <memory>
#include <cstdint>
#include <vector>

#include "core/config_diff.h"
#include "editor/dialogs/prompts.h"

class QAction;

namespace vpe::editor {

class DeviceSession;
class MainWindow;

// What Verify says when the board holds exactly the window's configuration.
QString VerifyEqualMessage();
// What Verify shows when it does not: one row per difference, the item, this window's value
// and the board's value side by side.
Prompts::Report VerifyDifferencesReport(const std::vector<vpe::ConfigDifference>& differences);

// "Verify Against VELMORPE": reads a board as Read From VELMORPE does, but only compares
// what it holds with the main window's configuration. The document is left as it is.
class VerifyCommand final : public QObject {
    Q_OBJECT
public:
    explicit VerifyCommand(MainWindow& window, QObject* parent = nullptr);
    ~VerifyCommand() override;

    void VerifyConfiguration(std::int32_t productId);

signals:
    // Once the command has shown its last message.
    void finished();

private:
    void EndSession();

    MainWindow& window_;
    std::unique_ptr<DeviceSession> session_;
};

// verifyAction runs the command with the board's product id.
void ConnectVerifyCommand(QAction* verifyAction, VerifyCommand& command);

}  // namespace vpe::editor
