// SPDX-License-Identifier: MIT
#pragma once

#include <ostream>

#include "device/lib/error.h"

namespace vpe::lib {

// Failed expectations name the reason instead of showing its bytes.
inline void PrintTo(Error error, std::ostream* os) { *os << ErrorText(static_cast<std::int32_t>(error)); }

}  // namespace vpe::lib
