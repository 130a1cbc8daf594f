// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <functional>

class Form1;
class QAction;

// "Write To VELMORPE" and "Read From VELMORPE": move the configuration between the main
// window's controls and a board, with the status window up while they run.
class DeviceCommands final {
public:
    // `save` is the document's Save command; the read runs it under the save prompt's Yes.
    DeviceCommands(Form1& form, std::function<void()> save);

    void SendConfiguration(std::int32_t productId);
    void ReceiveConfiguration(std::int32_t productId);

private:
    Form1& form_;
    std::function<void()> save_;
};

// fsend and freceive run the two commands with the board's product id.
void ConnectDeviceCommands(QAction* fsend, QAction* freceive, DeviceCommands& commands);
