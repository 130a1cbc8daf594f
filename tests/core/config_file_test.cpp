// SPDX-License-Identifier: MIT
#include "core/config_file.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/sample_image.h"

namespace vpe {
namespace {

std::vector<std::uint8_t> Scrambled(const ConfigImage& image)
{
    const FileBytes bytes = EncodeConfigFile(image);
    return {bytes.begin(), bytes.end()};
}

std::vector<std::uint8_t> EarlierFile(const EarlierFormat& content)
{
    std::vector<std::uint8_t> bytes(kFormatOSize);
    bytes[0] = kEarlierTag ^ kFileScramble;
    for (int e = 0; e < kInputCount; ++e) {
        bytes[FlagsOffset(e)] = content.flags[e] ^ kEarlierScramble;
        bytes[KeyOffset(e)] = content.keys[e] ^ kEarlierScramble;
    }
    bytes[73] = content.reverse ^ kEarlierScramble;
    return bytes;
}

using test::SampleImage;

TEST(ConfigFile, EncodeScramblesEveryByte)
{
    const ConfigImage image = SampleImage();
    const FileBytes bytes = EncodeConfigFile(image);
    for (std::size_t n = 0; n < kImageSize; ++n)
        EXPECT_EQ(bytes[n], image[n] ^ 0xA7) << n;
}

TEST(ConfigFile, EncodeThenDecodeGivesTheSameImage)
{
    const ConfigImage image = SampleImage();
    const DecodedFile decoded = DecodeConfigFile(Scrambled(image));
    ASSERT_TRUE(std::holds_alternative<ConfigImage>(decoded));
    EXPECT_EQ(std::get<ConfigImage>(decoded), image);
}

TEST(ConfigFile, EncodedEditorImagesPassTheLoaderCheck)
{
    for (const ConfigImage& image : {DefaultImage(), SampleImage()}) {
        const auto checked = CheckLoaderFile(Scrambled(image));
        ASSERT_TRUE(checked.has_value());
        EXPECT_EQ(*checked, image);
    }
}

TEST(ConfigFile, DecodeReadsFormatO)
{
    EarlierFormat content;
    for (int e = 0; e < kInputCount; ++e) {
        content.flags[e] = static_cast<std::uint8_t>(e % 16);
        content.keys[e] = static_cast<std::uint8_t>(4 + e);
    }
    content.reverse = 7;  // passed on unchanged; the editor then leaves both boxes alone
    const DecodedFile decoded = DecodeConfigFile(EarlierFile(content));
    ASSERT_TRUE(std::holds_alternative<EarlierFormat>(decoded));
    EXPECT_EQ(std::get<EarlierFormat>(decoded), content);
}

TEST(ConfigFile, DecodeRefusesUnknownTagsAndShortFiles)
{
    std::vector<std::uint8_t> unknown = Scrambled(DefaultImage());
    unknown[0] = 'B' ^ kFileScramble;
    std::vector<std::uint8_t> shortA = Scrambled(DefaultImage());
    shortA.resize(93);
    std::vector<std::uint8_t> shortO = EarlierFile({});
    shortO.resize(73);
    const std::vector<std::vector<std::uint8_t>> cases = {
        {},     unknown, {static_cast<std::uint8_t>('Z' ^ kFileScramble)},
        shortA, shortO,  std::vector<std::uint8_t>(94, 0)};
    for (const auto& bytes : cases)
        EXPECT_TRUE(std::holds_alternative<RefusedFile>(DecodeConfigFile(bytes))) << "size " << bytes.size();
}

TEST(ConfigFile, DecodeAcceptsLongerFilesAndFlagsAbove15)
{
    ConfigImage image = DefaultImage();
    image[FlagsOffset(0)] = 16;
    std::vector<std::uint8_t> bytes = Scrambled(image);
    bytes.resize(200, 0x55);
    const DecodedFile decoded = DecodeConfigFile(bytes);
    ASSERT_TRUE(std::holds_alternative<ConfigImage>(decoded));
    EXPECT_EQ(std::get<ConfigImage>(decoded), image);
}

struct LoaderCase {
    const char* name;
    std::vector<std::uint8_t> bytes;
    bool passes;
};

std::vector<LoaderCase> LoaderCases()
{
    auto with = [](auto change) {
        ConfigImage image = DefaultImage();
        change(image);
        return Scrambled(image);
    };
    std::vector<std::uint8_t> longer = Scrambled(DefaultImage());
    longer.push_back(0);
    std::vector<std::uint8_t> shorter = Scrambled(DefaultImage());
    shorter.pop_back();
    EarlierFormat earlier;
    return {
        {"default", Scrambled(DefaultImage()), true},
        {"empty", {}, false},
        {"93 bytes", shorter, false},
        {"95 bytes", longer, false},
        {"format O", EarlierFile(earlier), false},
        {"tag B", with([](ConfigImage& i) { i[0] = 'B'; }), false},
        {"input 1 flags 16", with([](ConfigImage& i) { i[FlagsOffset(0)] = 16; }), false},
        {"input 36 flags 16", with([](ConfigImage& i) { i[FlagsOffset(35)] = 16; }), false},
        {"input 36 flags 15", with([](ConfigImage& i) { i[FlagsOffset(35)] = 15; }), true},
        {"aux 1 flags 16", with([](ConfigImage& i) { i[FlagsOffset(36)] = 16; }), true},
        {"any key codes", with([](ConfigImage& i) {
             for (int e = 0; e < kEntryCount; ++e)
                 i[KeyOffset(e)] = 255;
         }),
         true},
        {"options 255", with([](ConfigImage& i) { i[kOptionsOffset] = 255; }), true},
    };
}

TEST(ConfigFile, LoaderCheckTable)
{
    for (const LoaderCase& c : LoaderCases())
        EXPECT_EQ(CheckLoaderFile(c.bytes).has_value(), c.passes) << c.name;
}

}  // namespace
}  // namespace vpe

namespace vpe {
namespace {

TEST(ConfigFile, EarlierFormatOpensOntoTheDefaultConfiguration)
{
    EarlierFormat earlier;
    earlier.flags.fill(kNoRepeat);
    earlier.flags[4] = kCtrl | kNoRepeat;
    earlier.keys[4] = 20;
    struct Case {
        std::uint8_t reverse;
        std::uint8_t options;
    };
    for (const Case c : {Case{0, 0}, Case{1, kReverseX}, Case{2, kReverseY}, Case{3, kReverseX | kReverseY}, Case{4, 0},
                         Case{255, 0}}) {
        earlier.reverse = c.reverse;
        ConfigImage expected = DefaultImage();
        expected[FlagsOffset(4)] = kCtrl | kNoRepeat;
        expected[KeyOffset(4)] = 20;
        expected[kOptionsOffset] = c.options;
        EXPECT_EQ(ImageFromEarlierFormat(earlier), expected) << int(c.reverse);
    }
}

}  // namespace
}  // namespace vpe
