// SPDX-License-Identifier: MIT
#pragma once

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

// What the simulated board logged, one line per open, report and close: a transfer is judged by
// what reached the board, never by the text of a message about it.
class BoardRecord final {
public:
    explicit BoardRecord(std::filesystem::path log) : log_(std::move(log)) {}

    // The lines logged since the last call; the log starts again empty, so that it does not grow
    // over the iterations.
    std::vector<std::string> Take() const
    {
        std::vector<std::string> lines;
        std::ifstream in(log_);
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        in.close();
        std::error_code ignored;
        std::filesystem::remove(log_, ignored);
        return lines;
    }

private:
    std::filesystem::path log_;
};

// Register reports as the board logs them: "02 81 ..." a write, "02 82 ..." a read.
inline constexpr const char* kWriteReport = "02 81 ";
inline constexpr const char* kReadReport = "02 82 ";

// Empty when `lines` are one whole transfer: opened, `reports` reports of the kind `prefix` each
// answered, any others (the serial-number query) answered too, closed. Otherwise what was wrong.
inline std::string TransferFault(const std::vector<std::string>& lines, const char* prefix, int reports)
{
    if (lines.size() < 2 || lines.front() != "open" || lines.back() != "close")
        return "the board was not opened and closed once";
    const auto failed = [](const std::string& line) { return line.ends_with(" fail") || line.ends_with(" late"); };
    if (std::any_of(lines.begin(), lines.end(), failed))
        return "a report failed";
    const auto counted = std::count_if(lines.begin(), lines.end(),
                                       [prefix](const std::string& line) { return line.starts_with(prefix); });
    if (counted != reports)
        return "the board took " + std::to_string(counted) + " register reports, not " + std::to_string(reports);
    return {};
}
