// SPDX-License-Identifier: MIT
#pragma once

#include <QFont>
#include <QStringList>

namespace vpe {

// The design's faces, each followed by the face Linux's fontconfig puts in its place, so that a
// system without them (wine, a bare Windows install) falls back to that same face rather than
// to whatever comes first.
QStringList VerdanaFamilies();
QStringList CourierNewFamilies();

// Verdana 8.25 pt, the main window's face.
QFont WindowFont();
// The same face in bold, for row labels and the measuring label.
QFont LabelFont();

}  // namespace vpe
