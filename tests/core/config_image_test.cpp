// SPDX-License-Identifier: MIT
#include "core/config_image.h"

#include <gtest/gtest.h>

namespace vpe {
namespace {

TEST(ConfigImage, DefaultImageIsTagThenFlags8Key0ThenNoOptions)
{
    const ConfigImage image = DefaultImage();
    EXPECT_EQ(image[0], 65);
    for (std::size_t n = 1; n <= 92; ++n)
        EXPECT_EQ(image[n], n % 2 == 1 ? 8 : 0) << "offset " << n;
    EXPECT_EQ(image[93], 0);
}

TEST(ConfigImage, OffsetsOfTellingEntries)
{
    EXPECT_EQ(FlagsOffset(0), 1u);
    EXPECT_EQ(KeyOffset(0), 2u);
    EXPECT_EQ(FlagsOffset(35), 71u);
    EXPECT_EQ(KeyOffset(35), 72u);
    EXPECT_EQ(FlagsOffset(36), 73u);
    EXPECT_EQ(KeyOffset(45), 92u);
}

TEST(ConfigImage, RegisterValuesFollowTheRegisterMap)
{
    ConfigImage image{};
    for (std::size_t n = 0; n < kImageSize; ++n)
        image[n] = static_cast<std::uint8_t>(200 + n % 50);
    EXPECT_EQ(RegisterValue(image, 1), image[1]);
    EXPECT_EQ(RegisterValue(image, 93), image[93]);
    EXPECT_EQ(RegisterValue(image, 94), 0);
}

TEST(ConfigImage, EntryLabels)
{
    EXPECT_STREQ(EntryName(0), "Input1");
    EXPECT_STREQ(EntryName(35), "Input36");
    EXPECT_STREQ(EntryName(36), "Rotary 1A");
    EXPECT_STREQ(EntryName(41), "Rotary 3B");
    EXPECT_STREQ(EntryName(45), "Rotary 5B");
}

}  // namespace
}  // namespace vpe
