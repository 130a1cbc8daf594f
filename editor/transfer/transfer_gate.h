// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>

namespace vpe::editor {

// Whether a device command is under way, from its first window to its last message. Meanwhile
// the commands that would change the document or start another transfer do nothing, and a
// close of the main window waits for the end.
class TransferGate final : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    bool Busy() const { return busy_; }
    void SetBusy(bool busy);

signals:
    void busyChanged(bool busy);

private:
    bool busy_ = false;
};

}  // namespace vpe::editor
