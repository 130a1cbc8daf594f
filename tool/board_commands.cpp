// SPDX-License-Identifier: MIT
// The commands that talk to boards: list, read, write.
#include <ostream>
#include <vector>

#include "core/config_describe.h"
#include "core/config_diff.h"
#include "core/config_file.h"
#include "core/printable_text.h"
#include "device/permission_help.h"
#include "device/units.h"
#include "tool/commands.h"
#include "tool/json_output.h"
#include "tool/sources.h"

namespace vpe {
namespace {

int RunList(const Arguments& args, ToolContext& context)
{
    const bool json = args.Has("--json");
    std::vector<ListedBoard> boards;
    int found = 0;
    int unanswered = 0;
    int refused = 0;  // the first unit that is there but that this user may not open
    for (int unit = 1; unit <= kMaxUnits; ++unit) {
        DeviceHandle handle{};
        if (context.lib.Open(kProductId, handle, unit) != 0) {
            if (context.lib.LastError() == VELMORPE_ERROR_NO_PERMISSION) {
                refused = refused == 0 ? unit : refused;
                boards.push_back({unit, std::nullopt, "no permission to open it"});
            }
            continue;
        }
        const std::optional<SerialBytes> serial = QuerySerialNumber(context.lib, handle);
        context.lib.Close(handle);
        ++found;
        if (serial) {
            boards.push_back({unit, SerialNumberText(*serial), std::nullopt});
            if (!json)
                context.out << unit << ' ' << PrintableText(*boards.back().serial) << '\n';
            continue;
        }
        // Zeros would read as serial number 0, which a board may really carry.
        boards.push_back({unit, std::nullopt, "it did not answer the serial-number query"});
        if (!json)
            context.out << unit << " unknown\n";
        context.err << "velmorpe-tool list: warning: board " << unit
                    << " did not answer the serial-number query; its serial number is unknown\n";
        ++unanswered;
    }
    if (json)
        context.out << ListingJson(boards) << '\n';
    if (refused != 0)
        context.err << "velmorpe-tool list: no permission to open board " << refused << '\n'
                    << NoPermissionHelp() << '\n';
    else if (found == 0)
        context.err << "velmorpe-tool list: no board found\n";
    // A board that cannot be listed is a failure, as one that does not answer is.
    return unanswered == 0 && refused == 0 ? kExitOk : kExitFailure;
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
    if (auto reason = WriteOutput(output, bytes, context)) {
        Complain(context, "read", *reason);
        return kExitFailure;
    }
    return kExitOk;
}

// The file `write` sends: the current format, exactly 94 bytes, and unless `force`, only
// what LoadVPE accepts too.
Outcome<ConfigImage> LoadFileToWrite(const std::string& path, bool force)
{
    const Outcome<ConfigImage> loaded = LoadExactConfigFile(path);
    if (const auto* failure = std::get_if<Failure>(&loaded))
        return *failure;
    const ConfigImage& image = std::get<ConfigImage>(loaded);
    if (!force && !CheckLoaderFile(EncodeConfigFile(image))) {
        std::string entry;
        for (int e = 0; e < kInputCount && entry.empty(); ++e)
            if (image[FlagsOffset(e)] > 15)
                entry = EntryName(e);
        return Failure{"bad file format in file " + PrintableText(path) + " (" + entry +
                       " has flag bits above 15, which LoadVPE refuses); --force writes it anyway"};
    }
    return image;
}

// Counts the reports a board took, so that a failed write can say what the board holds.
class CountingLibrary final : public HidLibrary {
public:
    explicit CountingLibrary(HidLibrary& lib) : lib_(lib) {}
    std::int32_t Open(std::int32_t productId, DeviceHandle& handle, int unit) override
    {
        return lib_.Open(productId, handle, unit);
    }
    std::int32_t Exchange(DeviceHandle& handle, const Report& report, std::span<std::uint8_t> answer) override
    {
        const std::int32_t result = lib_.Exchange(handle, report, answer);
        delivered_ += result == 0 ? 1 : 0;
        return result;
    }
    void Close(DeviceHandle& handle) override { lib_.Close(handle); }
    std::optional<std::int32_t> LastError() override { return lib_.LastError(); }
    int Delivered() const { return delivered_; }

private:
    HidLibrary& lib_;
    int delivered_ = 0;
};

// What the board holds after a write that failed with `delivered` reports taken.
std::string PartialWrite(int delivered)
{
    if (delivered == 0)
        return "device I/O error before any register changed: the board still holds its previous configuration";
    if (delivered < kLastRegister)
        return "device I/O error after registers 1 to " + std::to_string(delivered) +
               " changed: the board holds a mix of the old and the new configuration; write again";
    return "device I/O error on the closing report: every register was written, but the board "
           "was not told that the write ended; write again";
}

int RunWrite(const Arguments& args, ToolContext& context)
{
    const std::string& path = args.positionals[0];
    const Outcome<ConfigImage> loaded = LoadFileToWrite(path, args.Has("--force"));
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
    CountingLibrary counting(context.lib);
    {
        ProgressPrinter printer(context.err, args.Has("--progress"));
        result = WriteDevice(counting, std::get<int>(unit), image, printer.Sink(), NoYield);
    }
    if (result == DeviceResult::NotFound) {
        Complain(context, "write", OpenFailure(std::get<int>(unit), serial, counting.LastError()));
        return kExitFailure;
    }
    if (result == DeviceResult::IoError) {
        Complain(context, "write", PartialWrite(counting.Delivered()));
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
        Complain(context, "write",
                 result == DeviceResult::NotFound ? "written, but the board could not be opened again to verify it"
                                                  : "written, but a device I/O error stopped the read-back");
        return kExitFailure;
    }
    const auto differences = DiffImages(image, readBack);
    if (differences.empty())
        return kExitOk;
    Complain(context, "write",
             "verify failed: the board differs from " + PrintableText(path) + " (written -> read back):");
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
        "list",
        "list the connected boards: unit index and serial number",
        "Usage: velmorpe-tool list [--json]\n"
        "\n"
        "Prints one line per connected board: its unit index (1 to 4) and its serial number,\n"
        "the number the editor shows after \"Unit \". Prints nothing when no board is connected.\n"
        "A board that does not answer the serial-number query is listed as \"unknown\", with a\n"
        "warning, and the exit status is 1.\n"
        "\n"
        "  --json              print a JSON array of {\"unit\": 1, \"serial\": \"10012\"}; a board\n"
        "                      that cannot be opened or asked has \"serial\": null and a \"reason\"\n",
        {{{"--json", "", false}}, 0, 0},
        RunList,
        kExitUsage,
        true};
    return command;
}

const Command& ReadCommand()
{
    static const Command command{"read",
                                 "save a board's configuration as a .VPE file",
                                 "Usage: velmorpe-tool read [--serial SERIAL] [--progress] -o FILE\n"
                                 "\n"
                                 "Reads the configuration of the first board (or of the board with serial number\n"
                                 "SERIAL) and saves it in FILE as a configuration file. FILE is replaced only once\n"
                                 "the whole configuration has been read and written.\n"
                                 "\n"
                                 "  -o, --output FILE   the configuration file to write ('-': standard output)\n"
                                 "  --serial SERIAL     the board to read, by serial number (see 'list')\n"
                                 "  --progress          show the transfer's progress on standard error\n",
                                 {{kRequiredOutput, kSerial, kProgress}, 0, 0},
                                 RunRead};
    return command;
}

const Command& WriteCommand()
{
    static const Command command{"write",
                                 "write a .VPE file into a board",
                                 "Usage: velmorpe-tool write FILE [--serial SERIAL] [--verify] [--force] [--progress]\n"
                                 "\n"
                                 "Writes the configuration file FILE (94 bytes, the format VELMORPE saves) into the\n"
                                 "first board, or into the board with serial number SERIAL, as the editor does.\n"
                                 "\n"
                                 "  --serial SERIAL     the board to write, by serial number (see 'list')\n"
                                 "  --verify            read the board back afterwards and list every entry and\n"
                                 "                      option it does not hold as written (exit status 3)\n"
                                 "  --force             write a file LoadVPE refuses (input flags above 15) anyway\n"
                                 "  --progress          show the transfer's progress on standard error\n",
                                 {{kSerial, kProgress, {"--verify", "", false}, {"--force", "", false}}, 1, 1},
                                 RunWrite};
    return command;
}

}  // namespace vpe
