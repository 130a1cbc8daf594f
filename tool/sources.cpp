// SPDX-License-Identifier: MIT
#include "tool/sources.h"

#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <sys/stat.h>
#include <unistd.h>

#include "core/files/replace_file.h"
#include "core/printable_text.h"
#include "device/lib/sim/board_file.h"
#include "device/lib/sim/sim_files.h"
#include "device/lib/sim/unit_problem.h"
#include "device/permission_help.h"
#include "device/stoppable_library.h"
#include "device/units.h"

namespace vpe {
namespace {

// Whether `path` is not a regular file but the very one standard output writes to
// (/dev/stdout on a pipe or a terminal). A regular file is replaced as any other.
bool IsStandardOutput(const std::string& path)
{
#ifdef _WIN32
    (void)path;  // no inode numbers to compare: only "-" names standard output
    return false;
#else
    struct stat target {};
    struct stat out {};
    return ::stat(path.c_str(), &target) == 0 && !S_ISREG(target.st_mode) && ::fstat(STDOUT_FILENO, &out) == 0 &&
           target.st_dev == out.st_dev && target.st_ino == out.st_ino;
#endif
}

}  // namespace

Outcome<std::string> ReadInputFile(const std::string& path)
{
    files::ReadResult read = files::ReadRegularFile(files::PathOfArgument(path));
    if (!read)
        return Unexpected(Failure{PrintableText(path) + " " + read.error().Phrase()});
    return std::move(*read);
}

Outcome<std::string> ReadStandardInput(ToolContext& context)
{
    files::ReadResult read = context.readStandardInput();
    if (!read)
        return Unexpected(Failure{"standard input " + read.error().Phrase()});
    return std::move(*read);
}

std::optional<std::string> WriteOutput(const std::string& target, std::span<const std::uint8_t> bytes,
                                       ToolContext& context)
{
    if (target == "-" || IsStandardOutput(target)) {
        context.out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return std::nullopt;  // a failed standard output is reported once the command ends
    }
    if (const auto written = files::ReplaceRegularFile(files::PathOfArgument(target), bytes); !written)
        return PrintableText(target) + " " + written.error().Phrase() + "; nothing was written";
    return std::nullopt;
}

std::optional<std::string> SimulatorFolderProblem()
{
    const char* simulator = std::getenv("VELMORPE_SIMULATOR");
    if (!simulator || !*simulator)
        return std::nullopt;
    const std::string problem = lib::FolderProblem(files::PathOfArgument(simulator));
    if (problem.empty())
        return std::nullopt;
    return "the simulated boards' folder " + PrintableText(simulator) + " (VELMORPE_SIMULATOR) " + problem;
}

std::optional<std::string> WhyNotOpened(int unit, const std::optional<std::string>& serial,
                                        std::optional<std::int32_t> reason)
{
    const std::string board = serial ? "board " + PrintableText(*serial) : "board " + std::to_string(unit);
    if (reason == VELMORPE_ERROR_NO_PERMISSION)
        return "no permission to open " + board + "\n" + NoPermissionHelp();
    if (const char* simulator = std::getenv("VELMORPE_SIMULATOR"); simulator && *simulator) {
        const std::filesystem::path dir = files::PathOfArgument(simulator);
        std::error_code error;
        const bool folderUsable = lib::FolderProblem(dir).empty();
        if (folderUsable &&
            !std::filesystem::exists(std::filesystem::symlink_status(lib::BoardFilePath(dir, unit), error)))
            return std::nullopt;
        if (const std::string problem = lib::UnitProblem(dir, unit); !problem.empty())
            return board + " could not be opened: " + problem;
        if (reason && *reason != VELMORPE_ERROR_BUSY)
            return board + " could not be opened: " + VelmorpeErrorText(*reason);
        return board + " could not be opened: another program holds it";
    }
    if (!reason || reason == VELMORPE_ERROR_NO_BOARD)
        return std::nullopt;
    return board + " could not be opened: " + VelmorpeErrorText(*reason);
}

std::string OpenFailure(int unit, const std::optional<std::string>& serial, std::optional<std::int32_t> reason)
{
    if (auto why = WhyNotOpened(unit, serial, reason))
        return *why;
    const std::string board = serial ? "board " + PrintableText(*serial) : "board " + std::to_string(unit);
    if (std::getenv("VELMORPE_SIMULATOR"))
        return serial ? board + " could not be opened" : std::string("no board found");
    if (reason == VELMORPE_ERROR_NO_BOARD)
        return serial ? board + " could not be opened: it is no longer connected" : std::string("no board found");
    return board + " could not be opened: none is connected, or another program holds it";
}

std::optional<BoardSource> ParseBoardSource(std::string_view argument)
{
    if (argument == "board")
        return BoardSource{};
    if (argument.starts_with("board:"))
        return BoardSource{std::string(argument.substr(6))};
    return std::nullopt;
}

Outcome<int> ChooseUnit(HidLibrary& lib, const std::optional<std::string>& serial)
{
    if (!serial)
        return 1;
    std::string unopened;
    const auto unit = FindUnitBySerial(lib, kProductId, *serial, [&](int other) {
        if (const auto why = WhyNotOpened(other, std::nullopt, lib.LastError()))
            unopened += "; " + *why;
    });
    if (unit)
        return *unit;
    if (!unopened.empty())
        return Unexpected(
            Failure{"no board that could be opened has serial number " + PrintableText(*serial) + unopened});
    return Unexpected(Failure{"no board with serial number " + PrintableText(*serial)});
}

Outcome<ConfigImage> ReadBoard(HidLibrary& lib, const std::optional<std::string>& serial, const ProgressSink& progress)
{
    const Outcome<int> unit = ChooseUnit(lib, serial);
    if (!unit)
        return Unexpected(unit.error());
    ConfigImage image = DefaultImage();
    StoppableLibrary stoppable(lib);
    const DeviceResult result = ReadDevice(stoppable, kProductId, *unit, image, progress, NoYield);
    if (const int signal = stoppable.StopSignal())
        return Unexpected(Failure{
            std::string("interrupted by ") + StopSignalName(signal) + " before the whole board was read", signal});
    switch (result) {
    case DeviceResult::Success:
        return image;
    case DeviceResult::NotFound:
        return Unexpected(Failure{OpenFailure(*unit, serial, stoppable.LastError())});
    case DeviceResult::IoError:
        break;
    }
    return Unexpected(Failure{"device I/O error while reading the board"});
}

Outcome<LoadedFile> LoadConfigFile(const std::string& path)
{
    const Outcome<std::string> read = ReadInputFile(path);
    if (!read)
        return Unexpected(read.error());
    const std::string& text = *read;
    const DecodedFile decoded =
        DecodeConfigFile(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
    if (const auto* image = std::get_if<ConfigImage>(&decoded))
        return LoadedFile{*image, text.size()};
    if (const auto* earlier = std::get_if<EarlierFormat>(&decoded))
        return LoadedFile{*earlier, text.size()};
    return Unexpected(Failure{PrintableText(path) + " is not a configuration file"});
}

Outcome<ConfigImage> LoadExactConfigFile(const std::string& path)
{
    Outcome<LoadedFile> loaded = LoadConfigFile(path);
    if (!loaded)
        return Unexpected(loaded.error());
    const LoadedFile& file = *loaded;
    if (std::holds_alternative<EarlierFormat>(file.content))
        return Unexpected(
            Failure{PrintableText(path) + " is an earlier-format file; open it in VELMORPE and save it to convert it"});
    if (file.size != kFormatASize)
        return Unexpected(Failure{PrintableText(path) + " holds " + std::to_string(file.size) +
                                  " bytes; a configuration file holds exactly " + std::to_string(kFormatASize)});
    return std::get<ConfigImage>(file.content);
}

Outcome<ConfigImage> LoadImageSource(const std::string& argument, ToolContext& context, bool progress)
{
    if (const auto board = ParseBoardSource(argument)) {
        ProgressPrinter printer(context.err, progress);
        return ReadBoard(context.lib, board->serial, printer.Sink());
    }
    Outcome<LoadedFile> loaded = LoadConfigFile(argument);
    if (!loaded)
        return Unexpected(loaded.error());
    const LoadedFile& file = *loaded;
    if (std::holds_alternative<EarlierFormat>(file.content))
        return Unexpected(Failure{PrintableText(argument) +
                                  " is an earlier-format file, without rotary entries and most options; "
                                  "open it in VELMORPE and save it to convert it"});
    if (file.size != kFormatASize)
        context.err << "velmorpe-tool: warning: " << PrintableText(argument) << " holds " << file.size
                    << " bytes; only the first " << kFormatASize << " are used\n";
    return std::get<ConfigImage>(file.content);
}

ProgressPrinter::~ProgressPrinter()
{
    if (printed_)
        err_ << '\n' << std::flush;
}

ProgressSink ProgressPrinter::Sink()
{
    if (!enabled_)
        return [](const std::string&) {};
    return [this](const std::string& text) {
        err_ << '\r' << text << std::flush;
        printed_ = true;
    };
}

void Complain(ToolContext& context, const char* command, const std::string& message)
{
    context.err << "velmorpe-tool " << command << ": " << message << '\n';
}

}  // namespace vpe
