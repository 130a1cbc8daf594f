// SPDX-License-Identifier: MIT
#include "editor/device_commands.h"

#include <QAction>
#include <memory>
#include <utility>

#include "device/transfer.h"
#include "editor/form1.h"
#include "editor/device_session.h"
#include "editor/module1.h"
#include "editor/prompts.h"

DeviceCommands::DeviceCommands(Form1& form, std::function<void()> save) : form_(form), save_(std::move(save)) {}

void DeviceCommands::SendConfiguration(std::int32_t productId)
{
    Module1& module = form_.module();
    if (module.deviceCommandRunning)
        return;
    DeviceSession session(form_);
    const vpe::ConfigImage image = form_.BuildConfigImage();
    const std::optional<vpe::DeviceResult> written = session.ChooseAndWrite(productId, image);
    if (!written)
        return;
    const vpe::DeviceResult result = *written;
    session.Finish(result);
    if (result == vpe::DeviceResult::Success)
        module.prompts.Message(&form_, QStringLiteral("VELMOR-PE Programmed Successfully"),
                               QStringLiteral("Programmed"), Prompts::Icon::Information);
}

void DeviceCommands::ReceiveConfiguration(std::int32_t productId)
{
    Module1& module = form_.module();
    if (module.deviceCommandRunning)
        return;
    if (module.modified) {
        const Prompts::Answer answer =
            module.prompts.Message(&form_, QStringLiteral("Do You Want To Save This File?"),
                                   QStringLiteral("Save File?"), Prompts::Icon::Question,
                                   Prompts::Buttons::YesNoCancel);
        if (answer == Prompts::Answer::Cancel)
            return;
        if (answer == Prompts::Answer::Yes) {
            if (save_)
                save_();
            if (module.modified)
                return;
        }
    }
    // Started only now: Save itself refuses to start while a device command runs.
    DeviceSession session(form_);
    vpe::ConfigImage image{};
    const std::optional<vpe::DeviceResult> read = session.ChooseAndRead(productId, image);
    if (!read)
        return;  // a cancelled choice: the read never started, the document stays as it was
    const vpe::DeviceResult result = *read;
    if (result == vpe::DeviceResult::Success)
        form_.ApplyConfigImage(image);
    session.Finish(result);
    if (result == vpe::DeviceResult::Success)
        module.prompts.Message(&form_,
                               QStringLiteral("Configuration File Read Successfully From The VELMORPE Device"),
                               QStringLiteral("Successful Read"), Prompts::Icon::Information);
    module.fileName.clear();
    module.modified = true;
}

void ConnectDeviceCommands(QAction* fsend, QAction* freceive, DeviceCommands& commands)
{
    QObject::connect(fsend, &QAction::triggered, fsend,
                     [&commands] { commands.SendConfiguration(vpe::kProductId); });
    QObject::connect(freceive, &QAction::triggered, freceive,
                     [&commands] { commands.ReceiveConfiguration(vpe::kProductId); });
}
