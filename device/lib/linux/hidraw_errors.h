// SPDX-License-Identifier: MIT
#pragma once

#include <sys/types.h>

#include <string>

#include "device/lib/error.h"

// Why a hidraw node failed us, from the errno of the failed call and what is left of the node.
namespace vpe::lib {

// An open(2) of the node that failed with `error`.
Error OpenFailure(int error);

// A read or write on an open node that failed with `error` (0 when the call gave none, as
// hidapi's poll does when the device hangs up). `nodeGone`: the node has gone since the open.
Error IoFailure(int error, bool nodeGone);

// Whether `path` no longer names the character device `device` it named at the open: it is
// gone, or another device has taken its name.
bool NodeGone(const std::string& path, dev_t device);

// The device `path` names, or 0 when it cannot be told.
dev_t DeviceOfNode(const std::string& path);

// Why the node at `path` refuses to open, by trying it once more (read and write, closed at
// once). Error::Io when it opens now: then the failure was not in the open itself.
Error WhyNodeDoesNotOpen(const std::string& path);

}  // namespace vpe::lib
