// SPDX-License-Identifier: MIT
#pragma once

#include <QFont>

namespace vpe {

// Verdana 8.25 pt, the main window's face; fontconfig substitutes where Verdana is absent.
QFont WindowFont();
// The same face in bold, for row labels and the measuring label.
QFont LabelFont();

}  // namespace vpe
