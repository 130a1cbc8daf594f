// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <QString>
#include <memory>
#include <cstdint>
#include <vector>

#include "core/config_diff.h"

class QAction;

namespace vpe::editor {

class DeviceSession;
class MainWindow;

// "The VELMOR-PE holds exactly this configuration." when there is nothing in `differences`,
// else each difference as "item: this window's value -> the board's value", the list cut
// short after `shown` lines with a count of the rest.
QString VerifyReport(const std::vector<vpe::ConfigDifference>& differences, std::size_t shown = 20);

// "Verify Against VELMORPE": reads a board as Read From VELMORPE does, but only compares
// what it holds with the main window's configuration. The document is left as it is.
class VerifyCommand final : public QObject {
    Q_OBJECT
public:
    explicit VerifyCommand(MainWindow& form, QObject* parent = nullptr);
    ~VerifyCommand() override;

    void VerifyConfiguration(std::int32_t productId);

signals:
    // Once the command has shown its last message.
    void finished();

private:
    void EndSession();

    MainWindow& form_;
    std::unique_ptr<DeviceSession> session_;
};

// fverify runs the command with the board's product id.
void ConnectVerifyCommand(QAction* fverify, VerifyCommand& command);

}  // namespace vpe::editor
