// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <optional>
#include <vector>

#include "core/config_image.h"

namespace vpe::editor {

// The entries among the first `entryCount` whose name ("Input12", "Rotary 1A") or label holds
// `text`, case and surrounding spaces ignored, in the grids' order; none for an empty text.
std::vector<int> FindEntries(const QString& text, const EntryLabels& labels, int entryCount);

// The match after `current` in `matches`, round to the first after the last; the first when
// `current` is none of them.
std::optional<int> NextMatch(const std::vector<int>& matches, std::optional<int> current);

}  // namespace vpe::editor
