// SPDX-License-Identifier: MIT
#include "tool/sources.h"

#include <cstdlib>
#include <filesystem>
#include <istream>
#include <ostream>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "device/lib/sim/board_file.h"
#include "device/units.h"
#include "tool/atomic_file.h"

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

Outcome<std::string> ReadStandardInput(ToolContext& context)
{
    std::string text(kInputLimit + 1, '\0');
    context.in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<std::size_t>(context.in.gcount()));
    if (text.size() > kInputLimit)
        return Failure{"standard input too large (more than " + std::to_string(kInputLimit) + " bytes)"};
    if (context.in.bad())
        return Failure{"cannot read standard input"};
    return text;
}

std::optional<std::string> WriteOutput(const std::string& target, std::span<const std::uint8_t> bytes,
                                       ToolContext& context)
{
    if (target == "-" || IsStandardOutput(target)) {
        context.out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return std::nullopt;  // a failed standard output is reported once the command ends
    }
    return WriteFileAtomically(target, bytes);
}

std::string OpenFailure(int unit, const std::optional<std::string>& serial)
{
    const std::string board = serial ? "board " + *serial : "board " + std::to_string(unit);
    if (const char* simulator = std::getenv("VELMORPE_SIMULATOR")) {
        const std::filesystem::path file = lib::BoardFilePath(simulator, unit);
        std::error_code error;
        if (!std::filesystem::exists(file, error))
            return serial ? board + " could not be opened" : std::string("no board found");
        const auto loaded = lib::BoardFile::Load(file);
        if (!loaded)
            return board + " could not be opened: its board file " + file.string() + " cannot be read";
        if (loaded->FailOpen())
            return board + " could not be opened: its board file makes every open fail";
        return board + " could not be opened: another program holds it";
    }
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
    if (const auto unit = FindUnitBySerial(lib, kProductId, *serial))
        return *unit;
    return Failure{"no board with serial number " + *serial};
}

Outcome<ConfigImage> ReadBoard(HidLibrary& lib, const std::optional<std::string>& serial, const ProgressSink& progress)
{
    const Outcome<int> unit = ChooseUnit(lib, serial);
    if (const auto* failure = std::get_if<Failure>(&unit))
        return *failure;
    ConfigImage image = DefaultImage();
    switch (ReadDevice(lib, std::get<int>(unit), image, progress, NoYield)) {
    case DeviceResult::Success:
        return image;
    case DeviceResult::NotFound:
        return Failure{OpenFailure(std::get<int>(unit), serial)};
    case DeviceResult::IoError:
        break;
    }
    return Failure{"device I/O error while reading the board"};
}

Outcome<LoadedFile> LoadConfigFile(const std::string& path)
{
    std::vector<std::uint8_t> bytes;
    if (auto reason = ReadWholeFile(path, kInputLimit, bytes))
        return Failure{*reason};
    const DecodedFile decoded = DecodeConfigFile(bytes);
    if (const auto* image = std::get_if<ConfigImage>(&decoded))
        return LoadedFile{*image, bytes.size()};
    if (const auto* earlier = std::get_if<EarlierFormat>(&decoded))
        return LoadedFile{*earlier, bytes.size()};
    return Failure{path + " is not a configuration file"};
}

Outcome<ConfigImage> LoadImageSource(const std::string& argument, ToolContext& context, bool progress)
{
    if (const auto board = ParseBoardSource(argument)) {
        ProgressPrinter printer(context.err, progress);
        return ReadBoard(context.lib, board->serial, printer.Sink());
    }
    Outcome<LoadedFile> loaded = LoadConfigFile(argument);
    if (const auto* failure = std::get_if<Failure>(&loaded))
        return *failure;
    const LoadedFile& file = std::get<LoadedFile>(loaded);
    if (std::holds_alternative<EarlierFormat>(file.content))
        return Failure{argument + " is an earlier-format file, without rotary entries and most options; "
                                  "open it in VELMORPE and save it to convert it"};
    if (file.size != kFormatASize)
        context.err << "velmorpe-tool: warning: " << argument << " holds " << file.size
                    << " bytes; only the first 94 are used\n";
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
