// SPDX-License-Identifier: MIT
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "core/config_image.h"

namespace vpe::test {

// A default configuration and no labels, with entries assigned one by one.
class AssignedImage : public ::testing::Test {
protected:
    void Assign(int entry, int key, std::uint8_t flags)
    {
        image[FlagsOffset(entry)] = flags;
        image[KeyOffset(entry)] = static_cast<std::uint8_t>(key);
    }
    ConfigImage image = DefaultImage();
    EntryLabels labels{};
};

}  // namespace vpe::test
