// SPDX-License-Identifier: MIT
#include "device/lib/sim/unit_problem.h"

#include <system_error>

#include "core/printable_text.h"
#include "device/lib/sim/board_file.h"
#include "device/lib/sim/sim_files.h"

namespace vpe::lib {
namespace {

// What stands where the library keeps a file of its own, when it would refuse it.
std::string PlantedProblem(const std::filesystem::path& file)
{
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::symlink_status(file, error);
    if (error || !std::filesystem::exists(status))
        return "";
    if (std::filesystem::is_symlink(status))
        return PrintablePath(file) + " is a link, which is never followed";
    if (!std::filesystem::is_regular_file(status))
        return PrintablePath(file) + " is not a regular file";
    return "";
}

// Why this user may not write `file`, or create it in `dir` when it is not there yet.
std::string UnwritableProblem(const std::filesystem::path& dir, const std::filesystem::path& file)
{
    std::error_code error;
    const bool exists = std::filesystem::exists(std::filesystem::symlink_status(file, error));
    const std::string problem = WriteAccessProblem(exists ? file : dir);
    if (problem.empty())
        return "";
    return (exists ? PrintablePath(file) : "its folder " + PrintablePath(dir)) + " cannot be written: " + problem;
}

}  // namespace

std::string UnitProblem(const std::filesystem::path& dir, int unit)
{
    if (const std::string problem = FolderProblem(dir); !problem.empty())
        return "its folder " + PrintablePath(dir) + " " + problem + ", so its boards are not used";
    const std::filesystem::path file = BoardFilePath(dir, unit);
    std::string why;
    const auto board = BoardFile::Load(file, &why);
    if (!board)
        return "its board file " + PrintablePath(file) + " " + why;
    if (board->FailOpen())
        return "its board file makes every open fail";
    return UnitFilesProblem(dir, unit);
}

std::string UnitFilesProblem(const std::filesystem::path& dir, int unit)
{
    for (const std::filesystem::path& own : {LockFilePath(dir, unit), LogFilePath(dir, unit)})
        if (std::string problem = PlantedProblem(own); !problem.empty())
            return problem;
    if (OnReadOnlyFileSystem(dir))
        return "its folder " + PrintablePath(dir) + " is on a read-only file system";
    for (const std::filesystem::path& own : {LockFilePath(dir, unit), LogFilePath(dir, unit)})
        if (std::string problem = UnwritableProblem(dir, own); !problem.empty())
            return problem;
    return "";
}

}  // namespace vpe::lib
