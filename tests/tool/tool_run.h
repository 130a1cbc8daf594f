// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "core/config_file.h"
#include "support/sample_image.h"
#include "tool/commands.h"

namespace vpe::test {

struct ToolRun {
    int code = -1;
    std::string out;
    std::string err;
};

// velmorpe-tool in this process, talking to boards through `lib`.
inline ToolRun RunInProcess(HidLibrary& lib, const std::vector<std::string>& args, const std::string& input = "")
{
    std::ostringstream out;
    std::ostringstream err;
    ToolContext context{lib, out, err, [&input] { return files::ReadResult(input); }};
    const int code = RunTool(args, context);
    return {code, out.str(), err.str()};
}

// A simulated board's register list holding `image`: index = register number.
inline std::vector<int> RegistersOf(const ConfigImage& image)
{
    std::vector<int> registers(95, 0);
    for (int r = 1; r <= 93; ++r)
        registers[static_cast<std::size_t>(r)] = image[static_cast<std::size_t>(r)];
    return registers;
}

inline std::vector<std::uint8_t> FileContents(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline void WriteText(const std::filesystem::path& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

inline std::vector<std::uint8_t> Encoded(const ConfigImage& image)
{
    const FileBytes bytes = EncodeConfigFile(image);
    return {bytes.begin(), bytes.end()};
}

// An earlier-format file: 36 inputs of `key` and the reverse value.
inline std::vector<std::uint8_t> EarlierFile(std::uint8_t key, std::uint8_t reverse)
{
    std::vector<std::uint8_t> bytes(kFormatOSize);
    bytes[0] = kEarlierTag ^ kFileScramble;
    for (int e = 0; e < kInputCount; ++e) {
        bytes[FlagsOffset(e)] = kNoRepeat ^ kEarlierScramble;
        bytes[KeyOffset(e)] = key ^ kEarlierScramble;
    }
    bytes[73] = reverse ^ kEarlierScramble;
    return bytes;
}

// Names of the entries in `dir` that start with `prefix`.
inline std::vector<std::string> EntriesStarting(const std::filesystem::path& dir, const std::string& prefix)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        if (entry.path().filename().string().starts_with(prefix))
            names.push_back(entry.path().filename().string());
    return names;
}

}  // namespace vpe::test
