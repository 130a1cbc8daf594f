// SPDX-License-Identifier: MIT
#include "loader/load_vpe.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <vector>
#ifndef _WIN32
#include <unistd.h>
#endif

#include "core/config_file.h"
#include "device/transfer.h"
#include "device/units.h"

namespace vpe {
namespace {

template <typename... Args>
void Print(std::string& out, const char* format, Args... args)
{
    const int n = std::snprintf(nullptr, 0, format, args...);
    if (n <= 0)
        return;
    std::vector<char> buffer(static_cast<std::size_t>(n) + 1);
    std::snprintf(buffer.data(), buffer.size(), format, args...);
    out.append(buffer.data(), static_cast<std::size_t>(n));
}

void PrintUsage(std::string& out, const char* program)
{
    Print(out, "Syntax: %s filename [boardID]\n\n", program);
    out += "\t where filename is the name of the file containing\n";
    out += "\t the VELMORPE configuration information\n";
    out += "\t and boardID is an optional VELMORPE Serial Number. The\n";
    out += "\t valid values are located on the lable on the board.\n\n";
}

// A "%d" conversion: leading space, optional sign, at least one digit, rest ignored.
std::optional<long long> ScanBoardId(const char* text)
{
    long long value = 0;
    if (std::sscanf(text, "%lld", &value) != 1)
        return std::nullopt;
    return value;
}

// Up to 95 bytes, so that a file longer than 94 shows as 95. Nothing when it cannot be opened.
// A path that opens but cannot be read (a directory) counts as not opened, not as empty.
#ifdef _WIN32
std::optional<std::vector<std::uint8_t>> ReadHead(const char* path)
{
    std::FILE* file = std::fopen(path, "rb");
    if (!file)
        return std::nullopt;
    std::vector<std::uint8_t> bytes(kLoaderReadSize);
    const std::size_t n = std::fread(bytes.data(), 1, bytes.size(), file);
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed)
        return std::nullopt;
    bytes.resize(n);
    return bytes;
}
#else
// Anything but a regular file (a FIFO without a writer, a device) counts as not opened,
// decided before a read could wait for ever.
std::optional<std::vector<std::uint8_t>> ReadHead(const char* path)
{
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return std::nullopt;
    struct stat status {};
    std::vector<std::uint8_t> bytes(kLoaderReadSize);
    std::size_t n = 0;
    bool failed = ::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode);
    while (!failed && n < bytes.size()) {
        const ssize_t got = ::read(fd, bytes.data() + n, bytes.size() - n);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            failed = got < 0;
            break;
        }
        n += static_cast<std::size_t>(got);
    }
    ::close(fd);
    if (failed)
        return std::nullopt;
    bytes.resize(n);
    return bytes;
}
#endif

}  // namespace

DeviceResult ProgramDevice(HidLibrary& lib, std::int32_t productId, const ConfigImage& image, int unit)
{
    DeviceHandle handle{};
    if (lib.Open(productId, handle, unit) != 0)
        return DeviceResult::NotFound;
    const DeviceResult result = WriteRegisters(lib, handle, image);
    lib.Close(handle);
    return result;
}

int RunLoader(int argc, const char* const* argv, HidLibrary& lib, std::string& out)
{
    const char* program = argc > 0 && argv[0] ? argv[0] : "LoadVPE";
    if (argc != 2 && argc != 3) {
        out += "\nError: Invalid syntax\n\n";
        PrintUsage(out, program);
        return kExitNoBoardOrSyntax;
    }
    long long boardId = 0;
    if (argc == 3) {
        const auto scanned = ScanBoardId(argv[2]);
        if (!scanned) {
            Print(out, "\nError: boardID \"%s\" is invalid\n\n", argv[2]);
            PrintUsage(out, program);
            return kExitNoBoardOrSyntax;
        }
        boardId = *scanned;
    }
    const char* path = argv[1];
    const auto bytes = ReadHead(path);
    if (!bytes) {
        Print(out, "\nError: Cannot open the file %s\n\n", path);
        return kExitCannotOpen;
    }
    const auto image = CheckLoaderFile(*bytes);
    if (!image) {
        Print(out, "\nError: Bad file format in file %s\n\n", path);
        return kExitBadFormat;
    }

    // boardID 0 means the first board; any other value picks the board with that serial.
    std::optional<int> unit = 1;
    if (boardId != 0)
        unit = FindUnitBySerial(lib, kProductId, std::to_string(boardId));
    const DeviceResult result =
        unit ? ProgramDevice(lib, kProductId, *image, *unit) : DeviceResult::NotFound;
    switch (result) {
    case DeviceResult::Success:
        out += "\nVELMORPE programmed successfully\n\n";
        return kExitProgrammed;
    case DeviceResult::NotFound:
        out += "\nError: Could not find the VELMORPE device\n\n";
        return kExitNoBoardOrSyntax;
    case DeviceResult::IoError:
        break;
    }
    out += "\nError: Device I/O Error\n\n";
    return kExitIoError;
}

}  // namespace vpe
