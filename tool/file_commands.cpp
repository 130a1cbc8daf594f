// SPDX-License-Identifier: MIT
// The commands that work on configurations wherever they come from: show, export,
// import, diff.
#include <iostream>

#include "core/config_describe.h"
#include "core/config_diff.h"
#include "core/config_file.h"
#include "core/config_text.h"
#include "core/printable_text.h"
#include "tool/commands.h"
#include "tool/sources.h"

namespace vpe {
namespace {

// The shared table, then whatever bits it has no column for.
void PrintImage(std::ostream& out, const ConfigImage& image)
{
    out << DescribeConfig(image);
    const auto stray = DescribeStrayBits(image);
    if (!stray.empty())
        out << '\n';
    for (const std::string& line : stray)
        out << line << '\n';
}

int RunShow(const Arguments& args, ToolContext& context)
{
    const std::string& source = args.positionals[0];
    if (ParseBoardSource(source)) {
        const Outcome<ConfigImage> image = LoadImageSource(source, context, args.Has("--progress"));
        if (!image) {
            Complain(context, "show", image.error().message);
            return image.error().Status(kExitFailure);
        }
        PrintImage(context.out, *image);
        return kExitOk;
    }
    const Outcome<LoadedFile> loaded = LoadConfigFile(source);
    if (!loaded) {
        Complain(context, "show", loaded.error().message);
        return kExitFailure;
    }
    const auto& content = loaded->content;
    if (const auto* image = std::get_if<ConfigImage>(&content)) {
        PrintImage(context.out, *image);
    } else {
        context.out << "Earlier format: 36 inputs and the two reverse options\n";
        context.out << DescribeEarlier(std::get<EarlierFormat>(content));
    }
    return kExitOk;
}

int RunExport(const Arguments& args, ToolContext& context)
{
    const Outcome<ConfigImage> image = LoadImageSource(args.positionals[0], context, args.Has("--progress"));
    if (!image) {
        Complain(context, "export", image.error().message);
        return image.error().Status(kExitFailure);
    }
    const std::string text = ExportConfigText(*image);
    const std::span bytes(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    if (auto reason = WriteOutput(args.Value("--output").value_or("-"), bytes, context)) {
        Complain(context, "export", *reason);
        return kExitFailure;
    }
    return kExitOk;
}

int RunImport(const Arguments& args, ToolContext& context)
{
    const std::string output = *args.Value("--output");
    const std::string& input = args.positionals[0];
    const Outcome<std::string> read = input == "-" ? ReadStandardInput(context) : ReadInputFile(input);
    if (!read) {
        Complain(context, "import", read.error().message);
        return kExitFailure;
    }
    const ImportResult result = ImportConfigText(*read);
    if (!result) {
        // file:line:column: message, as compilers and editors expect it.
        const std::string name = input == "-" ? "<stdin>" : PrintableText(input);
        context.err << name << ':';
        if (result.error().line > 0)
            context.err << result.error().line << ':' << result.error().column << ':';
        context.err << ' ' << result.error().message << '\n';
        return kExitFailure;
    }
    if (auto reason = WriteOutput(output, EncodeConfigFile(*result), context)) {
        Complain(context, "import", *reason);
        return kExitFailure;
    }
    return kExitOk;
}

int RunDiff(const Arguments& args, ToolContext& context)
{
    std::array<ConfigImage, 2> images{};
    for (std::size_t i = 0; i < 2; ++i) {
        const Outcome<ConfigImage> image = LoadImageSource(args.positionals[i], context, args.Has("--progress"));
        if (!image) {
            Complain(context, "diff", image.error().message);
            return image.error().Status(kDiffError);
        }
        images[i] = *image;
    }
    const auto differences = DiffImages(images[0], images[1]);
    for (const ConfigDifference& difference : differences)
        context.out << difference.Text() << '\n';
    return differences.empty() ? kDiffEqual : kDiffDifferent;
}

}  // namespace

const Command& ShowCommand()
{
    static const Command command{
        .name = "show",
        .summary = "print a configuration as a person reads it",
        .help = "Usage: velmorpe-tool show SOURCE [--progress]\n"
                "\n"
                "Prints each input and rotary entry with its key, modifiers and repeat, then the\n"
                "options. SOURCE is a configuration file (either format VELMORPE opens),\n"
                "'board' for the first board or 'board:SERIAL' for the board with that serial number.\n"
                "\n"
                "  --progress          show a board transfer's progress on standard error\n",
        .syntax = {.options = {kProgressOption}, .minPositionals = 1, .maxPositionals = 1},
        .run = RunShow};
    return command;
}

const Command& ExportCommand()
{
    static const Command command{
        .name = "export",
        .summary = "print a configuration in the editable text form",
        .help = "Usage: velmorpe-tool export SOURCE [-o OUT] [--progress]\n"
                "\n"
                "Prints the configuration SOURCE (a configuration file, 'board' or 'board:SERIAL')\n"
                "in the text form (JSON with key names), or writes it to OUT. 'import' turns the\n"
                "text back into exactly the same configuration file.\n"
                "\n"
                "  -o, --output OUT    write the text to OUT instead of standard output ('-');\n"
                "                      a link is followed, OUT keeps its permissions\n"
                "  --progress          show a board transfer's progress on standard error\n",
        .syntax = {.options = {kOutputOption, kProgressOption}, .minPositionals = 1, .maxPositionals = 1},
        .run = RunExport};
    return command;
}

const Command& ImportCommand()
{
    static const Command command{
        .name = "import",
        .summary = "turn the text form into a .VPE file",
        .help = "Usage: velmorpe-tool import TEXTFILE -o FILE\n"
                "\n"
                "Reads the text form from TEXTFILE ('-' for standard input) and saves it as the\n"
                "configuration file FILE. A text that cannot be read is reported as\n"
                "TEXTFILE:LINE:COLUMN: reason, and FILE is left as it was.\n"
                "\n"
                "  -o, --output FILE   the configuration file to write ('-': standard output)\n",
        .syntax = {.options = {kRequiredOutputOption}, .minPositionals = 1, .maxPositionals = 1},
        .run = RunImport};
    return command;
}

const Command& DiffCommand()
{
    static const Command command{
        .name = "diff",
        .summary = "list where two configurations differ",
        .help = "Usage: velmorpe-tool diff A B [--progress]\n"
                "\n"
                "Compares two configurations, each a configuration file, 'board' for the first\n"
                "board or 'board:SERIAL', and prints one line per differing entry or option:\n"
                "  Input3: A, no modifiers, repeat -> B, Control, no repeat\n"
                "(the value in A, then the value in B). Exit status: 0 equal, 1 different, 2 error.\n"
                "\n"
                "  --progress          show a board transfer's progress on standard error\n",
        .syntax = {.options = {kProgressOption}, .minPositionals = 2, .maxPositionals = 2},
        .run = RunDiff,
        .usageExit = kDiffError};
    return command;
}

}  // namespace vpe
