// SPDX-License-Identifier: MIT
#pragma once

#include <filesystem>
#include <string>

namespace vpe::lib {

// Why the simulated unit `unit` in `dir` cannot be opened, as far as its files show, worded
// to follow "could not be opened: ", in the order the library checks: the folder, the board
// file, a lock or log file that is a link or no regular file. "" when they show nothing
// wrong, so that another program holding the unit is left as the reason.
std::string UnitProblem(const std::filesystem::path& dir, int unit);

// Why the library could not hold or log unit `unit` in `dir` (a link or no regular file at
// unit<n>.lock or unit<n>.log, or one this user may not write or create there: a read-only
// file system, say), worded as above; "" when nothing shows.
std::string UnitFilesProblem(const std::filesystem::path& dir, int unit);

}  // namespace vpe::lib
