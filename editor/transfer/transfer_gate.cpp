// SPDX-License-Identifier: MIT
#include "editor/transfer/transfer_gate.h"

namespace vpe::editor {

void TransferGate::SetBusy(bool busy)
{
    if (busy_ == busy)
        return;
    busy_ = busy;
    emit busyChanged(busy_);
}

}  // namespace vpe::editor
