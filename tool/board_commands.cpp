// SPDX-License-Identifier: MIT
// The commands that talk to boards: list, read, write.
#include <ostream>

#include "core/config_diff.h"
#include "core/config_file.h"
#include "device/units.h"
#include "tool/atomic_file.h"
#include "tool/commands.h"
#include "tool/sources.h"

namespace vpe {
namespace {

int RunList(const Arguments&, ToolContext& context)
{
    int found = 0;
    for (int unit = 1; unit <= kMaxUnits; ++unit) {
        DeviceHandle handle{};
        if (context.lib.Open(kProductId, handle, unit) != 0)
            continue;
        const std::string text = SerialNumberText(ReadSerialNumber(context.lib, handle));
        context.lib.Close(handle);
        context.out << unit << ' ' << text << '\n';
        ++found;
    }
    if (found == 0)
        context.err << "velmorpe-tool list: no board found\n";
    return kExitOk;
}

int RunRead(const Arguments& args, ToolContext& context)
{
    const std::string output = *args.Value("--output");
    Outcome<ConfigImage> image = [&] {
        ProgressPrinter printer(context.err, args.Has("--progress"));
        return ReadBoard(context.lib, args.Value("--serial"), printer.Sink());
    }();
    if (const auto* failure = std::get_if<Failure>(&image)) {
        Complain(context, "read", failure->message);
        return kExitFailure;
    }
    const FileBytes bytes = EncodeConfigFile(std::get<ConfigImage>(image));
    if (auto reason = WriteFileAtomically(output, bytes)) {
        Complain(context, "read", *reason);
        return kExitFailure;
    }
    return kExitOk;
}

// The file `write` sends: the current format, exactly 94 bytes.
Outcome<ConfigImage> LoadFileToWrite(const std::string& path)
{
    Outcome<LoadedFile> loaded = LoadConfigFile(path);
    if (const auto* failure = std::get_if<Failure>(&loaded))
        return *failure;
    const LoadedFile& file = std::get<LoadedFile>(loaded);
    if (std::holds_alternative<EarlierFormat>(file.content))
        return Failure{path + " is an earlier-format file; open it in VELMORPE and save it to convert it"};
    if (file.size != kFormatASize)
        return Failure{path + " holds " + std::to_string(file.size) +
                       " bytes; a configuration file holds exactly 94"};
    return std::get<ConfigImage>(file.content);
}

int RunWrite(const Arguments& args, ToolContext& context)
{
    const std::string& path = args.positionals[0];
    const Outcome<ConfigImage> loaded = LoadFileToWrite(path);
    if (const auto* failure = std::get_if<Failure>(&loaded)) {
        Complain(context, "write", failure->message);
        return kExitFailure;
    }
    const ConfigImage& image = std::get<ConfigImage>(loaded);
    const auto serial = args.Value("--serial");
    const Outcome<int> unit = ChooseUnit(context.lib, serial);
    if (const auto* failure = std::get_if<Failure>(&unit)) {
        Complain(context, "write", failure->message);
        return kExitFailure;
    }
    DeviceResult result;
    {
        ProgressPrinter printer(context.err, args.Has("--progress"));
        result = WriteDevice(context.lib, std::get<int>(unit), image, printer.Sink(), NoYield);
    }
    if (result == DeviceResult::NotFound) {
        Complain(context, "write", serial ? "board " + *serial + " could not be opened" : "no board found");
        return kExitFailure;
    }
    if (result == DeviceResult::IoError) {
        Complain(context, "write", "device I/O error while writing the board");
        return kExitFailure;
    }
    if (!args.Has("--verify"))
        return kExitOk;

    ConfigImage readBack = DefaultImage();
    {
        ProgressPrinter printer(context.err, args.Has("--progress"));
        result = ReadDevice(context.lib, std::get<int>(unit), readBack, printer.Sink(), NoYield);
    }
    if (result != DeviceResult::Success) {
        Complain(context, "write", result == DeviceResult::NotFound
                                       ? "written, but the board could not be opened again to verify it"
                                       : "written, but a device I/O error stopped the read-back");
        return kExitFailure;
    }
    const auto differences = DiffImages(image, readBack);
    if (differences.empty())
        return kExitOk;
    Complain(context, "write", "verify failed: the board differs from " + path + " (written -> read back):");
    for (const ConfigDifference& difference : differences)
        context.err << "  " << difference.Text() << '\n';
    return kExitVerifyMismatch;
}

const OptionSpec kSerial{"--serial", "", true};
const OptionSpec kProgress{"--progress", "", false};
const OptionSpec kRequiredOutput{"--output", "-o", true, true};

}  // namespace

const Command& ListCommand()
{
    static const Command command{
        "list", "list the connected boards: unit index and serial number",
        "Usage: velmorpe-tool list\n"
        "\n"
        "Prints one line per connected board: its unit index (1 to 4) and its serial number,\n"
        "the number the editor shows after \"Unit \". Prints nothing when no board is connected.\n",
        {{}, 0, 0}, RunList};
    return command;
}

const Command& ReadCommand()
{
    static const Command command{
        "read", "save a board's configuration as a .VPE file",
        "Usage: velmorpe-tool read [--serial SERIAL] [--progress] -o FILE\n"
        "\n"
        "Reads the configuration of the first board (or of the board with serial number\n"
        "SERIAL) and saves it in FILE as a configuration file. FILE is replaced only once\n"
        "the whole configuration has been read and written.\n"
        "\n"
        "  -o, --output FILE   the configuration file to write\n"
        "  --serial SERIAL     the board to read, by serial number (see 'list')\n"
        "  --progress          show the transfer's progress on standard error\n",
        {{kRequiredOutput, kSerial, kProgress}, 0, 0}, RunRead};
    return command;
}

const Command& WriteCommand()
{
    static const Command command{
        "write", "write a .VPE file into a board",
        "Usage: velmorpe-tool write FILE [--serial SERIAL] [--verify] [--progress]\n"
        "\n"
        "Writes the configuration file FILE (94 bytes, the format VELMORPE saves) into the\n"
        "first board, or into the board with serial number SERIAL, as the editor does.\n"
        "\n"
        "  --serial SERIAL     the board to write, by serial number (see 'list')\n"
        "  --verify            read the board back afterwards and list every entry and\n"
        "                      option it does not hold as written (exit status 3)\n"
        "  --progress          show the transfer's progress on standard error\n",
        {{kSerial, kProgress, {"--verify", "", false}}, 1, 1}, RunWrite};
    return command;
}

}  // namespace vpe
