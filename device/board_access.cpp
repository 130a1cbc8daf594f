// SPDX-License-Identifier: MIT
#include "device/board_access.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <fstream>
#include <sstream>
#include <system_error>

namespace vpe {

namespace {

std::optional<std::uint32_t> HexField(std::string_view text)
{
    std::uint32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
    if (error != std::errc() || end != text.data() + text.size() || text.empty())
        return std::nullopt;
    return value;
}

std::string ReadText(const std::filesystem::path& path)
{
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

std::optional<std::uint16_t> ProductIdOfUevent(const std::string& uevent)
{
    std::istringstream lines(uevent);
    std::string line;
    constexpr std::string_view key = "HID_ID=";
    while (std::getline(lines, line)) {
        if (!line.starts_with(key))
            continue;
        // bus:vendor:product, each in hexadecimal.
        const std::string_view fields = std::string_view(line).substr(key.size());
        const std::size_t first = fields.find(':');
        const std::size_t second = first == std::string_view::npos ? first : fields.find(':', first + 1);
        if (second == std::string_view::npos)
            return std::nullopt;
        if (!HexField(fields.substr(0, first)) || !HexField(fields.substr(first + 1, second - first - 1)))
            return std::nullopt;
        const auto product = HexField(fields.substr(second + 1));
        if (!product || *product > 0xFFFF)
            return std::nullopt;
        return static_cast<std::uint16_t>(*product);
    }
    return std::nullopt;
}

std::optional<BoardWithoutPermission> FindBoardWithoutPermission(const std::filesystem::path& sysfsRoot,
                                                                 std::uint16_t productId, const OpenNode& open)
{
    std::error_code error;
    std::filesystem::directory_iterator nodes(sysfsRoot / "class" / "hidraw", error);
    if (error)
        return std::nullopt;
    for (const std::filesystem::directory_entry& entry : nodes) {
        const std::string name = entry.path().filename().string();
        if (!name.starts_with("hidraw"))
            continue;
        if (ProductIdOfUevent(ReadText(entry.path() / "device" / "uevent")) != productId)
            continue;
        const std::string node = "/dev/" + name;
        const int result = open(node);
        if (result == EACCES || result == EPERM)
            return BoardWithoutPermission{node, result};
    }
    return std::nullopt;
}

int OpenNodeReadWrite(const std::string& node)
{
    const int fd = ::open(node.c_str(), O_RDWR | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return errno;
    ::close(fd);
    return 0;
}

std::optional<BoardWithoutPermission> FindBoardWithoutPermission(std::uint16_t productId)
{
    return FindBoardWithoutPermission("/sys", productId, &OpenNodeReadWrite);
}

}  // namespace vpe
