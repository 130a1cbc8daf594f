// SPDX-License-Identifier: MIT
// The commands that talk to boards: list, read, write.
#include <ostream>
#include <string_view>
#include <vector>

#include "core/config_describe.h"
#include "core/config_diff.h"
#include "core/config_file.h"
#include "core/printable_text.h"
#include "device/permission_help.h"
#include "device/stoppable_library.h"
#include "device/units.h"
#include "tool/commands.h"
#include "tool/json_output.h"
#include "tool/sources.h"

namespace vpe {
namespace {

// What list found at one unit index.
struct ListedUnit {
    bool there = false;
    std::optional<SerialBytes> serial;  // nothing when the board did not answer or open
    std::optional<std::string> unopened;  // why a board that is there did not open
    bool noPermission = false;  // this user may not open it
};

ListedUnit ListUnit(HidLibrary& lib, int unit)
{
    DeviceHandle handle{};
    if (lib.Open(kProductId, handle, unit) != 0) {
        const auto reason = lib.LastError();
        auto why = WhyNotOpened(unit, std::nullopt, reason);
        return {why.has_value(), std::nullopt, std::move(why), reason == VELMORPE_ERROR_NO_PERMISSION};
    }
    ListedUnit listed{true, QuerySerialNumber(lib, handle), std::nullopt};
    lib.Close(handle);
    return listed;
}

// The reason as list --json gives it: the cause alone, without the board's name or the fix.
std::string ListedReason(const ListedUnit& listed)
{
    if (!listed.unopened)
        return "it did not answer the serial-number query";
    if (listed.noPermission)
        return "no permission to open it";
    const std::string_view why = *listed.unopened;
    const std::string_view opened = "could not be opened: ";
    const auto at = why.find(opened);
    return std::string(at == std::string_view::npos ? why.substr(0, why.find('\n')) : why.substr(at + opened.size()));
}

int RunList(const Arguments& args, ToolContext& context)
{
    if (const auto problem = SimulatorFolderProblem()) {
        Complain(context, "list", *problem);
        return kExitFailure;
    }
    const bool json = args.Has("--json");
    std::vector<ListedBoard> boards;
    int found = 0;
    bool failed = false;
    bool refused = false;  // a board that this user may not open: the fix is told once
    for (int unit = 1; unit <= kMaxUnits; ++unit) {
        const ListedUnit listed = ListUnit(context.lib, unit);
        if (!listed.there)
            continue;
        ++found;
        if (listed.serial) {
            boards.push_back({unit, SerialNumberText(*listed.serial), std::nullopt});
            if (!json)
                context.out << unit << ' ' << PrintableText(*boards.back().serial) << '\n';
            continue;
        }
        // Zeros would read as serial number 0, which a board may really carry.
        boards.push_back({unit, std::nullopt, ListedReason(listed)});
        if (!json)
            context.out << unit << " unknown\n";
        failed = true;
        if (!listed.unopened) {
            context.err << "velmorpe-tool list: warning: board " << unit
                        << " did not answer the serial-number query; its serial number is unknown\n";
            continue;
        }
        if (listed.noPermission && refused)
            Complain(context, "list", "no permission to open board " + std::to_string(unit));
        else
            Complain(context, "list", *listed.unopened);
        refused = refused || listed.noPermission;
    }
    if (json)
        context.out << ListingJson(boards) << '\n';
    if (found == 0)
        context.err << "velmorpe-tool list: no board found\n";
    // A board that cannot be listed is a failure; no board at all is an empty list.
    return failed ? kExitFailure : kExitOk;
}

int RunRead(const Arguments& args, ToolContext& context)
{
    const std::string output = *args.Value("--output");
    Outcome<ConfigImage> image = [&] {
        ProgressPrinter printer(context.err, args.Has("--progress"));
        return ReadBoard(context.lib, args.Value("--serial"), printer.Sink());
    }();
    if (!image) {
        // An interrupted read leaves the output as it was.
        Complain(context, "read",
                 image.error().signal != 0 ? image.error().message + "; nothing was written" : image.error().message);
        return image.error().Status(kExitFailure);
    }
    const FileBytes bytes = EncodeConfigFile(*image);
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
    if (!loaded)
        return Unexpected(loaded.error());
    const ConfigImage& image = *loaded;
    if (!force && !CheckLoaderFile(EncodeConfigFile(image))) {
        std::string entry;
        for (int e = 0; e < kInputCount && entry.empty(); ++e)
            if (image[FlagsOffset(e)] > 15)
                entry = EntryName(e);
        return Unexpected(Failure{"bad file format in file " + PrintableText(path) + " (" + entry +
                                  " has flag bits above 15, which LoadVPE refuses); --force writes it anyway"});
    }
    return image;
}

// What the board holds after a write that `cause` ("device I/O error") ended with
// `delivered` reports taken.
std::string PartialWrite(const std::string& cause, int delivered)
{
    if (delivered == 0)
        return cause + " before any register changed: the board still holds its previous configuration";
    if (delivered < kLastRegister)
        return cause + " after registers 1 to " + std::to_string(delivered) +
               " changed: the board holds a mix of the old and the new configuration; write again";
    return cause + " on the closing report: every register was written, but the board "
                   "was not told that the write ended; write again";
}

int RunWrite(const Arguments& args, ToolContext& context)
{
    const std::string& path = args.positionals[0];
    const Outcome<ConfigImage> loaded = LoadFileToWrite(path, args.Has("--force"));
    if (!loaded) {
        Complain(context, "write", loaded.error().message);
        return kExitFailure;
    }
    const ConfigImage& image = *loaded;
    const auto serial = args.Value("--serial");
    const Outcome<int> unit = ChooseUnit(context.lib, serial);
    if (!unit) {
        Complain(context, "write", unit.error().message);
        return kExitFailure;
    }
    DeviceResult result;
    StoppableLibrary stoppable(context.lib);
    {
        ProgressPrinter printer(context.err, args.Has("--progress"));
        result = WriteDevice(stoppable, kProductId, *unit, image, printer.Sink(), NoYield);
    }
    if (const int signal = stoppable.StopSignal()) {
        const std::string cause = std::string("interrupted by ") + StopSignalName(signal);
        Complain(context, "write",
                 result == DeviceResult::Success
                     ? cause + " once the write had ended: the board holds " + PrintableText(path)
                     : PartialWrite(cause, stoppable.Delivered()));
        return kExitSignal + signal;
    }
    if (result == DeviceResult::NotFound) {
        Complain(context, "write", OpenFailure(*unit, serial, stoppable.LastError()));
        return kExitFailure;
    }
    if (result == DeviceResult::IoError) {
        Complain(context, "write", PartialWrite("device I/O error", stoppable.Delivered()));
        return kExitFailure;
    }
    if (!args.Has("--verify"))
        return kExitOk;

    ConfigImage readBack = DefaultImage();
    {
        ProgressPrinter printer(context.err, args.Has("--progress"));
        result = ReadDevice(stoppable, kProductId, *unit, readBack, printer.Sink(), NoYield);
    }
    if (const int signal = stoppable.StopSignal()) {
        Complain(context, "write",
                 std::string("written, but the read-back was interrupted by ") + StopSignalName(signal));
        return kExitSignal + signal;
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

}  // namespace

const Command& ListCommand()
{
    static const Command command{
        .name = "list",
        .summary = "list the connected boards: unit index and serial number",
        .help = "Usage: velmorpe-tool list [--json]\n"
                "\n"
                "Prints one line per connected board: its unit index (1 to 4) and its serial number,\n"
                "the number the editor shows after \"Unit \". Prints nothing when no board is connected\n"
                "(exit status 0). A board that is there but cannot be opened (another program holds it,\n"
                "this user may not open it, a simulated board's file is broken) or that does not answer\n"
                "the serial-number query is listed as \"unknown\", with the reason on standard error,\n"
                "and the exit status is 1.\n"
                "\n"
                "  --json              print a JSON array of {\"unit\": 1, \"serial\": \"10012\"}; a board\n"
                "                      that cannot be opened or asked has \"serial\": null and a \"reason\"\n",
        .syntax = {.options = {{.name = "--json"}}},
        .run = RunList,
        .jsonErrors = true};
    return command;
}

const Command& ReadCommand()
{
    static const Command command{
        .name = "read",
        .summary = "save a board's configuration as a .VPE file",
        .help = "Usage: velmorpe-tool read [--serial SERIAL] [--progress] -o FILE\n"
                "\n"
                "Reads the configuration of the first board (or of the board with serial number\n"
                "SERIAL) and saves it in FILE as a configuration file. FILE is replaced only once\n"
                "the whole configuration has been read and written.\n"
                "\n"
                "  -o, --output FILE   the configuration file to write ('-': standard output)\n"
                "  --serial SERIAL     the board to read, by serial number (see 'list')\n"
                "  --progress          show the transfer's progress on standard error\n",
        .syntax = {.options = {kRequiredOutputOption, kSerialOption, kProgressOption}},
        .run = RunRead};
    return command;
}

const Command& WriteCommand()
{
    static const Command command{
        .name = "write",
        .summary = "write a .VPE file into a board",
        .help = "Usage: velmorpe-tool write FILE [--serial SERIAL] [--verify] [--force] [--progress]\n"
                "\n"
                "Writes the configuration file FILE (94 bytes, the format VELMORPE saves) into the\n"
                "first board, or into the board with serial number SERIAL, as the editor does.\n"
                "\n"
                "  --serial SERIAL     the board to write, by serial number (see 'list')\n"
                "  --verify            read the board back afterwards and list every entry and\n"
                "                      option it does not hold as written (exit status 3)\n"
                "  --force             write a file LoadVPE refuses (input flags above 15) anyway\n"
                "  --progress          show the transfer's progress on standard error\n",
        .syntax = {.options = {kSerialOption, kProgressOption, {.name = "--verify"}, {.name = "--force"}},
                   .minPositionals = 1,
                   .maxPositionals = 1},
        .run = RunWrite};
    return command;
}

}  // namespace vpe
