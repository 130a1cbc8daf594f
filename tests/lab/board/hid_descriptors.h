// SPDX-License-Identifier: MIT
#pragma once

#include "board_model.h"

namespace vpe::lab {

// The report descriptor of the board's configuration interface. Numbered: a keyboard
// collection (input report 1, eight bytes) beside the configuration collection on a
// vendor-defined page (input and output report 2, five bytes after the id). Unnumbered: the
// configuration collection alone, six-byte input and output reports.
Bytes ConfigurationDescriptor(Framing framing);

// A boot keyboard without report ids: eight-byte input reports, no outputs.
Bytes KeyboardDescriptor();

}  // namespace vpe::lab
