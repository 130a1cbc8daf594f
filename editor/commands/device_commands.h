// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <cstdint>
#include <functional>
#include <memory>

class QAction;

namespace vpe::editor {

class DeviceSession;
class MainWindow;

// "Write To VELMORPE" and "Read From VELMORPE": move the document between the main window
// and a board, with the status window up while they run. The transfer itself runs on its
// own thread; `finished` comes once a command has shown its last message.
class DeviceCommands final : public QObject {
    Q_OBJECT
public:
    // `save` is the document's Save command; the read runs it under the save prompt's Yes.
    DeviceCommands(MainWindow& window, std::function<void()> save, QObject* parent = nullptr);
    ~DeviceCommands() override;

    void SendConfiguration(std::int32_t productId);
    void ReceiveConfiguration(std::int32_t productId);

signals:
    void finished();

private:
    void EndSession();

    MainWindow& window_;
    std::function<void()> save_;
    std::unique_ptr<DeviceSession> session_;
};

// writeAction and readAction run the two commands with the board's product id.
void ConnectDeviceCommands(QAction* writeAction, QAction* readAction, DeviceCommands& commands);

}  // namespace vpe::editor
