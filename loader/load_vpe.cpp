// SPDX-License-Identifier: MIT
#include "loader/load_vpe.h"

#include <cstdio>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/config_file.h"
#include "core/files/read_file.h"
#include "core/printable_text.h"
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
    Print(out, "Syntax: %s filename [boardID]\n\n", PrintableText(program).c_str());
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

// Whether `path` names nothing at all (not even a dangling link), so that "--help" can be a
// request rather than a file.
bool NothingNamed(const char* path)
{
    std::error_code error;
    return std::filesystem::symlink_status(files::PathOfArgument(path), error).type() ==
           std::filesystem::file_type::not_found;
}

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
    // A file of either name is loaded as any other, as it always was.
    if (argc == 2 && std::string_view(argv[1]) == "--help" && NothingNamed(argv[1])) {
        out += "Writes a VELMORPE configuration file into a board.\n\n";
        PrintUsage(out, program);
        return kExitProgrammed;
    }
    if (argc == 2 && std::string_view(argv[1]) == "--version" && NothingNamed(argv[1])) {
        out += "LoadVPE " VELMORPE_LOADER_VERSION "\n";
        return kExitProgrammed;
    }
    long long boardId = 0;
    if (argc == 3) {
        const auto scanned = ScanBoardId(argv[2]);
        if (!scanned) {
            Print(out, "\nError: boardID \"%s\" is invalid\n\n", PrintableText(argv[2]).c_str());
            PrintUsage(out, program);
            return kExitNoBoardOrSyntax;
        }
        boardId = *scanned;
    }
    const char* path = argv[1];
    const std::string shown = PrintableText(path);
    // A folder, FIFO or device is not opened; a file too large to be a configuration is one
    // that is not.
    const files::ReadResult read = files::ReadRegularFile(files::PathOfArgument(path));
    if (!read && read.error().problem != files::FileProblem::TooLarge) {
        Print(out, "\nError: Cannot open the file %s\n\n", shown.c_str());
        return kExitCannotOpen;
    }
    const auto image =
        read ? CheckLoaderFile(std::span(reinterpret_cast<const std::uint8_t*>(read->data()), read->size()))
             : std::nullopt;
    if (!image) {
        Print(out, "\nError: Bad file format in file %s\n\n", shown.c_str());
        return kExitBadFormat;
    }

    // boardID 0 means the first board; any other value picks the board with that serial.
    std::optional<int> unit = 1;
    if (boardId != 0)
        unit = FindUnitBySerial(lib, kProductId, std::to_string(boardId));
    const DeviceResult result = unit ? ProgramDevice(lib, kProductId, *image, *unit) : DeviceResult::NotFound;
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
