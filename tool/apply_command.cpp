// SPDX-License-Identifier: MIT
// apply: brings a board to a configuration, writing only the registers that differ.
#include <nlohmann/json.hpp>
#include <ostream>

#include "core/config_diff.h"
#include "core/config_text.h"
#include "core/printable_text.h"
#include "device/apply_transfer.h"
#include "tool/commands.h"
#include "tool/json_output.h"
#include "tool/profiles.h"
#include "tool/sources.h"

namespace vpe {
namespace {

struct UsageError {
    std::string message;
};

// The configuration file the arguments name: CONFIG, or the profile for --system/--game.
std::variant<std::string, UsageError, Failure> ConfigPath(const Arguments& args)
{
    const auto profiles = args.Value("--profiles");
    const auto system = args.Value("--system");
    const auto game = args.Value("--game");
    if (!profiles) {
        if (system || game)
            return UsageError{"--system and --game need --profiles"};
        if (args.positionals.empty())
            return UsageError{"missing CONFIG (or --profiles DIR --system S)"};
        return args.positionals[0];
    }
    if (!args.positionals.empty())
        return UsageError{"give CONFIG or --profiles, not both"};
    if (!system)
        return UsageError{"--profiles needs --system"};
    const ProfileLookup found = FindProfile(files::PathOfArgument(*profiles), *system, game);
    if (const auto* refused = std::get_if<ProfileRefused>(&found))
        return UsageError{refused->message};
    if (const auto* missing = std::get_if<ProfileMissing>(&found))
        return Failure{missing->message};
    return std::get<std::filesystem::path>(found).string();
}

bool IsTextForm(const std::string& path)
{
    if (path.size() < 5)
        return false;
    std::string extension = path.substr(path.size() - 5);
    for (char& c : extension)
        c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return extension == ".json";
}

// A .json file in the text form (labels allowed), else a .VPE file of the current format.
Outcome<ConfigImage> LoadConfigToApply(const std::string& path)
{
    if (IsTextForm(path)) {
        const Outcome<std::string> read = ReadInputFile(path);
        if (!read)
            return Unexpected(read.error());
        const ImportResult imported = ImportConfigText(*read);
        if (!imported) {
            std::string where = PrintableText(path) + ":";
            if (imported.error().line > 0)
                where += std::to_string(imported.error().line) + ":" + std::to_string(imported.error().column) + ":";
            return Unexpected(Failure{where + " " + imported.error().message});
        }
        return *imported;
    }
    return LoadExactConfigFile(path);
}

// Why an apply stopped before it was done, saying what the board holds.
std::string StageFailure(const ApplyOutcome& outcome)
{
    const std::size_t total = outcome.registers.size();
    switch (outcome.stage) {
    case ApplyStage::SerialQuery:
    case ApplyStage::Read:
        return "device I/O error while reading the board; nothing was written";
    case ApplyStage::Write:
        if (outcome.written == 0)
            return "device I/O error before any register changed: the board still holds its previous configuration";
        return "device I/O error after " + std::to_string(outcome.written) + " of " + std::to_string(total) +
               " registers changed: the board holds a mix of the old and the new configuration; apply again";
    case ApplyStage::Closing:
        return "device I/O error on the closing report: all " + std::to_string(total) +
               " registers were written, but the board was not told that the write ended; apply again";
    case ApplyStage::ReadBack:
        return "written, but a device I/O error stopped the read-back";
    case ApplyStage::Open:
    case ApplyStage::Done:
        break;
    }
    return "device I/O error";
}

std::string BoardName(int unit, const std::optional<std::string>& serial)
{
    return serial ? "board " + PrintableText(*serial) + " (unit " + std::to_string(unit) + ")"
                  : "board " + std::to_string(unit);
}

nlohmann::ordered_json DifferencesJson(const std::vector<ConfigDifference>& differences)
{
    nlohmann::ordered_json array = nlohmann::ordered_json::array();
    for (const ConfigDifference& difference : differences)
        array.push_back({{"item", difference.item}, {"board", difference.left}, {"file", difference.right}});
    return array;
}

class ApplyRun final {
public:
    ApplyRun(const Arguments& args, ToolContext& context) : args_(args), context_(context), json_(args.Has("--json")) {}

    int Run()
    {
        const auto path = ConfigPath(args_);
        if (const auto* usage = std::get_if<UsageError>(&path)) {
            Complain(context_, "apply", usage->message);
            context_.err << "Try 'velmorpe-tool apply --help'.\n";
            return JsonFailure(kExitUsage, usage->message);
        }
        if (const auto* failure = std::get_if<Failure>(&path))
            return Fail(failure->message);
        config_ = std::get<std::string>(path);
        const Outcome<ConfigImage> wanted = LoadConfigToApply(config_);
        if (!wanted)
            return Fail(wanted.error().message);
        wanted_ = *wanted;
        serial_ = args_.Value("--board");
        const Outcome<int> unit = ChooseUnit(context_.lib, serial_);
        if (!unit)
            return Fail(unit.error().message);
        unit_ = *unit;
        const ApplyOutcome outcome =
            ApplyImage(context_.lib, kProductId, unit_, wanted_, args_.Has("--check"), !serial_);
        if (outcome.stage == ApplyStage::Open)
            return Fail(OpenFailure(unit_, serial_, context_.lib.LastError()));
        if (outcome.serial)
            serial_ = SerialNumberText(*outcome.serial);
        if (outcome.stage != ApplyStage::Done)
            return Fail(StageFailure(outcome));
        return Report(outcome);
    }

private:
    int Report(const ApplyOutcome& outcome)
    {
        const bool check = args_.Has("--check");
        const bool changed = !outcome.registers.empty();
        const auto mismatches = DiffImages(wanted_, outcome.readBack);
        const bool verified = mismatches.empty();
        const auto differences = DiffImages(outcome.board, wanted_);
        const std::string board = BoardName(unit_, serial_);
        const std::string count =
            std::to_string(outcome.registers.size()) + (outcome.registers.size() == 1 ? " register" : " registers");
        std::string verdict;
        if (!changed)
            verdict = "unchanged: " + board + " already holds " + PrintableText(config_);
        else if (check)
            verdict = "would write " + count + ": " + board + " does not hold " + PrintableText(config_);
        else
            verdict = "wrote " + count + ": " + board + " now holds " + PrintableText(config_);
        const int status = changed && !check && !mismatches.empty() ? kExitVerifyMismatch : kExitOk;
        std::string mismatch;
        if (status == kExitVerifyMismatch) {
            mismatch = "verify failed: the board differs from " + PrintableText(config_) + " (written -> read back)";
            Complain(context_, "apply", mismatch + ":");
            for (const ConfigDifference& difference : mismatches)
                context_.err << "  " << difference.Text() << '\n';
        }
        if (json_) {
            nlohmann::ordered_json object{{"changed", changed}, {"unit", unit_}};
            object["serial"] = serial_ ? nlohmann::ordered_json(*serial_) : nlohmann::ordered_json(nullptr);
            object["config"] = config_;
            object["registers"] = outcome.registers;
            object["verified"] = verified;
            object["check"] = check;
            object["written"] = outcome.written;
            if (args_.Has("--diff"))
                object["differences"] = DifferencesJson(differences);
            if (!mismatch.empty())
                object["error"] = mismatch;
            context_.out << object.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << '\n';
            return status;
        }
        if (args_.Has("--diff"))
            for (const ConfigDifference& difference : differences)
                context_.out << difference.Text() << '\n';
        context_.out << verdict << '\n';
        return status;
    }

    int Fail(const std::string& message)
    {
        Complain(context_, "apply", message);
        return JsonFailure(kExitFailure, message);
    }

    int JsonFailure(int status, const std::string& message)
    {
        if (json_)
            context_.out << JsonErrorObject(message) << '\n';
        return status;
    }

    const Arguments& args_;
    ToolContext& context_;
    bool json_;
    std::string config_;
    ConfigImage wanted_{};
    std::optional<std::string> serial_;
    int unit_ = 0;
};

int RunApply(const Arguments& args, ToolContext& context) { return ApplyRun(args, context).Run(); }

}  // namespace

const Command& ApplyCommand()
{
    static const Command command{
        .name = "apply",
        .summary = "bring a board to a configuration, writing only what differs",
        .help = "Usage: velmorpe-tool apply CONFIG [--board SERIAL] [--check] [--diff] [--json]\n"
                "       velmorpe-tool apply --profiles DIR --system S [--game G] [...]\n"
                "\n"
                "Reads registers 1 to 93 of the first board (or of the board with serial number\n"
                "SERIAL), writes only those that differ from CONFIG (a .VPE file, or a .json file in\n"
                "the text form), in ascending order, then the closing report, and reads back exactly\n"
                "the registers it wrote. Prints \"unchanged\" or how many registers it wrote.\n"
                "\n"
                "  --board SERIAL      the board, by serial number (see 'list')\n"
                "  --check             write nothing; say what would change\n"
                "  --diff              also print the differences, from the board's value to CONFIG's\n"
                "  --json              print one JSON object on standard output (see the manual page)\n"
                "  --profiles DIR      pick CONFIG from DIR: the first that exists of S/G.json, S/G.VPE,\n"
                "                      S.json, S.VPE, default.json, default.VPE\n"
                "  --system S          the system (a plain name)\n"
                "  --game G            the game: a name or a ROM path, whose base name without its\n"
                "                      last extension is used\n"
                "\n"
                "Exit status: 0 written or unchanged, 3 when the read-back differs, 1 failure,\n"
                "2 usage error.\n",
        .syntax = {.options = {{.name = "--board", .takesValue = true},
                               {.name = "--check"},
                               {.name = "--diff"},
                               {.name = "--json"},
                               {.name = "--profiles", .takesValue = true},
                               {.name = "--system", .takesValue = true},
                               {.name = "--game", .takesValue = true}},
                   .maxPositionals = 1},
        .run = RunApply,
        .jsonErrors = true};
    return command;
}

}  // namespace vpe
