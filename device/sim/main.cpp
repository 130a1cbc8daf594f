// SPDX-License-Identifier: MIT
// velmorpe-sim: creates simulated boards and shows what one holds.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <variant>
#include <vector>

#include "core/config_describe.h"
#include "core/config_image.h"
#include "core/files/replace_file.h"
#include "core/printable_text.h"
#include "device/lib/sim/board_file.h"
#include "device/lib/sim/sim_files.h"
#include "device/lib/sim/unit_problem.h"
#include "device/units.h"

namespace fs = std::filesystem;

namespace {

using vpe::PrintablePath;

constexpr int kUsageError = 2;
constexpr int kFailure = 1;

constexpr const char* kUsage = "Usage: velmorpe-sim init DIR [--units N] [--force]\n"
                               "       velmorpe-sim show DIR UNIT\n"
                               "\n"
                               "init   creates N simulated boards (default 1, at most 4) in DIR as unit1.json ...,\n"
                               "       with serial numbers 1001, 1002, ... and the default configuration.\n"
                               "       Existing board files are kept unless --force is given.\n"
                               "show   prints the configuration board UNIT (1-4) in DIR holds.\n"
                               "\n"
                               "Programs use the boards in DIR instead of USB when VELMORPE_SIMULATOR=DIR; DIR must\n"
                               "belong to you and not be writable by others.\n";

// How `show` names the reason a simulated open fails for; an I/O error needs no note.
std::string OpenFailureNote(vpe::lib::Error error)
{
    switch (error) {
    case vpe::lib::Error::NoPermission:
        return " (no permission)";
    case vpe::lib::Error::Busy:
        return " (in use by another program)";
    case vpe::lib::Error::Unplugged:
        return " (unplugged)";
    default:
        return "";
    }
}

int UsageError(const std::string& message)
{
    std::cerr << "velmorpe-sim: " << message << "\n"
              << "Try 'velmorpe-sim --help'.\n";
    return kUsageError;
}

int Failure(const std::string& message)
{
    std::cerr << "velmorpe-sim: " << message << "\n";
    return kFailure;
}

// Holds units 1 to `units` in `dir` as a program's open does, so that no write still under
// way can put its copy of a board back over the new one; or why one cannot be held.
std::variant<std::vector<vpe::lib::SimFile>, std::string> HoldUnits(const fs::path& dir, int units)
{
    std::vector<vpe::lib::SimFile> locks;
    for (int unit = 1; unit <= units; ++unit) {
        bool held = false;
        locks.push_back(vpe::lib::SimFile::LockExclusive(vpe::lib::LockFilePath(dir, unit), held));
        if (locks.back().Valid())
            continue;
        if (held)
            return "unit " + std::to_string(unit) + " is in use by another program";
        const std::string problem = vpe::lib::UnitFilesProblem(dir, unit);
        return problem.empty() ? "unit " + std::to_string(unit) + " cannot be held" : problem;
    }
    return locks;
}

std::optional<int> UnitNumber(std::string_view text)
{
    if (text.size() != 1 || text[0] < '1' || text[0] > '4')
        return std::nullopt;
    return text[0] - '0';
}

int Init(const std::vector<std::string_view>& args)
{
    std::optional<fs::path> dir;
    int units = 1;
    bool force = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--force") {
            force = true;
        } else if (args[i] == "--units") {
            const auto n = i + 1 < args.size() ? UnitNumber(args[i + 1]) : std::nullopt;
            if (!n)
                return UsageError("--units takes a number from 1 to 4");
            units = *n;
            ++i;
        } else if (args[i].starts_with("-")) {
            return UsageError("unknown option '" + vpe::PrintableText(args[i]) + "'");
        } else if (dir) {
            return UsageError("init takes one directory");
        } else {
            dir = vpe::files::PathOfArgument(args[i]);
        }
    }
    if (!dir)
        return UsageError("init needs a directory");

    std::error_code error;
    if (fs::create_directories(*dir, error))  // ours: whatever the umask, others may not write there
        fs::permissions(*dir, fs::perms::others_write, fs::perm_options::remove, error);
    if (error || !fs::is_directory(*dir))
        return Failure("cannot create directory " + PrintablePath(*dir) + (error ? ": " + error.message() : ""));
    if (const std::string problem = vpe::lib::FolderProblem(*dir); !problem.empty())
        return Failure(PrintablePath(*dir) + " " + problem + ": boards there would not be used");
    if (!force)
        for (int unit = 1; unit <= units; ++unit)
            if (fs::exists(vpe::lib::BoardFilePath(*dir, unit), error))
                return Failure(PrintablePath(vpe::lib::BoardFilePath(*dir, unit)) +
                               " already exists (--force replaces it)");

    const auto locks = HoldUnits(*dir, units);
    if (const auto* problem = std::get_if<std::string>(&locks))
        return Failure(*problem + "; nothing was written");

    const vpe::ConfigImage image = vpe::DefaultImage();
    std::array<std::uint8_t, vpe::kLastRegister> registers{};  // registers 0..93
    for (int r = vpe::kFirstRegister; r < vpe::kLastRegister; ++r)
        registers[static_cast<std::size_t>(r)] = image[static_cast<std::size_t>(r)];
    for (int unit = 1; unit <= units; ++unit) {
        const vpe::SerialBytes serial{'1', '0', '0', static_cast<std::uint8_t>('0' + unit)};
        const fs::path file = vpe::lib::BoardFilePath(*dir, unit);
        // A board file is a file the user asked for: written as every user file is.
        const auto written = vpe::files::ReplaceRegularFile(file, vpe::lib::BoardFile::Make(serial, registers).Text());
        if (!written)
            return Failure(PrintablePath(file) + " " + written.error().Phrase() + "; nothing was written");
        std::cout << PrintablePath(file) << ": board " << unit << ", serial number " << vpe::SerialNumberText(serial)
                  << "\n";
    }
    return 0;
}

int Show(const std::vector<std::string_view>& args)
{
    if (args.size() != 2)
        return UsageError("show takes a directory and a unit number");
    const auto unit = UnitNumber(args[1]);
    if (!unit)
        return UsageError("unit must be a number from 1 to 4, not '" + vpe::PrintableText(args[1]) + "'");
    const fs::path dir = vpe::files::PathOfArgument(args[0]);
    const fs::path file = vpe::lib::BoardFilePath(dir, *unit);
    std::error_code error;
    if (!fs::exists(file, error))
        return Failure("no board " + std::to_string(*unit) + ": " + PrintablePath(file) + " does not exist");
    if (const std::string problem = vpe::lib::FolderProblem(dir); !problem.empty())
        return Failure(PrintablePath(dir) + " " + problem + ": programs do not use boards there");
    std::string why;
    const auto board = vpe::lib::BoardFile::Load(file, &why);
    if (!board)
        return Failure(PrintablePath(file) + " is not a simulated board: it " + why);

    vpe::ConfigImage image{};
    image[0] = vpe::kImageTag;
    for (int r = vpe::kFirstRegister; r < vpe::kLastRegister; ++r)
        image[static_cast<std::size_t>(r)] = board->Register(r);
    std::cout << "Board " << *unit << " (" << PrintablePath(file) << "), serial number "
              << vpe::PrintableText(vpe::SerialNumberText(board->Serial())) << " (bytes";
    for (const std::uint8_t byte : board->Serial())
        std::cout << ' ' << static_cast<int>(byte);
    std::cout << ")\n";
    if (board->FailOpen())
        std::cout << "Simulated fault: every open fails" << OpenFailureNote(board->OpenFailure()) << "\n";
    if (board->FailAtRegister())
        std::cout << "Simulated fault: reports to register " << *board->FailAtRegister() << " fail\n";
    if (board->FailSerialQuery())
        std::cout << "Simulated fault: serial-number queries fail\n";
    if (board->LatencyUs() > 0)
        std::cout << "Each report takes " << board->LatencyUs() << " microseconds\n";
    std::cout << "\n" << vpe::DescribeConfig(image);
    return 0;
}

int Run(int argc, char** argv)
{
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    if (args.empty())
        return UsageError("missing command");
    if (args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
        std::cout << kUsage;
        return 0;
    }
    const std::vector<std::string_view> rest(args.begin() + 1, args.end());
    if (args[0] == "init")
        return Init(rest);
    if (args[0] == "show")
        return Show(rest);
    return UsageError("unknown command '" + vpe::PrintableText(args[0]) + "'");
}

}  // namespace

int main(int argc, char** argv)
{
    vpe::files::FailWritesPastFileSizeLimit();
    // Whatever runs out (memory, most likely), the user gets a message and status 1, not an abort.
    try {
        return Run(argc, argv);
    } catch (const std::exception& error) {
        std::cerr << "velmorpe-sim: " << error.what() << "\n";
    }
    return kFailure;
}
