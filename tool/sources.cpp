// SPDX-License-Identifier: MIT
#include "tool/sources.h"

#include <ostream>
#include <vector>

#include "device/units.h"
#include "tool/atomic_file.h"

namespace vpe {
namespace {

// Far more than any configuration file; stops a mistaken device file from being read forever.
constexpr std::size_t kConfigFileLimit = 1 << 20;

}  // namespace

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
        return Failure{serial ? "board " + *serial + " could not be opened" : std::string("no board found")};
    case DeviceResult::IoError:
        break;
    }
    return Failure{"device I/O error while reading the board"};
}

Outcome<LoadedFile> LoadConfigFile(const std::string& path)
{
    std::vector<std::uint8_t> bytes;
    if (auto reason = ReadWholeFile(path, kConfigFileLimit, bytes))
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
