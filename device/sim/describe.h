// SPDX-License-Identifier: MIT
#pragma once

#include <string>

#include "core/config_image.h"

namespace vpe {

// A configuration as a person reads it: a table of every input and rotary entry (key,
// modifiers, repeat), then the five options, each line ending in a newline.
std::string DescribeConfig(const ConfigImage& image);

// Key name for people: "&&7" reads "&7", a code the table lacks reads "code N".
std::string DisplayKeyName(int code);

}  // namespace vpe
