// SPDX-License-Identifier: MIT
#include "device/lib/sim/board_file.h"

#include <algorithm>
#include <limits>
#include <set>
#include <system_error>
#include <utility>
#include <vector>

#include "core/printable_text.h"

#include "device/lib/sim/sim_files.h"

namespace vpe::lib {
namespace {

using Json = nlohmann::ordered_json;

std::optional<std::int64_t> AsInteger(const Json& value)
{
    if (value.is_number_unsigned()) {
        const auto u = value.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
            return std::nullopt;
        return static_cast<std::int64_t>(u);
    }
    if (value.is_number_integer())
        return value.get<std::int64_t>();
    return std::nullopt;
}

std::optional<std::uint8_t> AsByte(const Json& value)
{
    const auto n = AsInteger(value);
    if (!n || *n < 0 || *n > 255)
        return std::nullopt;
    return static_cast<std::uint8_t>(*n);
}

// Optional boolean key: absent is false; present must be a boolean.
bool ReadFlag(const Json& doc, const char* key, bool& out)
{
    const auto it = doc.find(key);
    if (it == doc.end())
        return true;
    if (!it->is_boolean())
        return false;
    out = it->get<bool>();
    return true;
}

// "fail_open": absent or false (opens work), true (an I/O error), or a reason's name.
std::optional<Error> ReadOpenFailure(const Json& doc)
{
    const auto it = doc.find("fail_open");
    if (it == doc.end())
        return Error::None;
    if (it->is_boolean())
        return it->get<bool>() ? Error::Io : Error::None;
    if (!it->is_string())
        return std::nullopt;
    const std::string& name = it->get_ref<const std::string&>();
    if (name == "no_permission")
        return Error::NoPermission;
    if (name == "busy")
        return Error::Busy;
    if (name == "unplugged")
        return Error::Unplugged;
    return std::nullopt;
}

// How deep arrays and objects nest in `text`, counting only brackets outside strings. A
// board needs two levels; kept keys may add a few. Anything far deeper would overflow the
// stack when the board is written back, so it is refused before it is parsed.
std::size_t NestingDepth(std::string_view text)
{
    std::size_t depth = 0;
    std::size_t deepest = 0;
    bool inString = false;
    bool escaped = false;
    for (const char c : text) {
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            deepest = std::max(deepest, ++depth);
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return deepest;
}

// The text parsed, and the first key an object gives twice (however it is escaped), which
// the parser would otherwise let the last one win.
Json ParseNotingDuplicates(std::string_view text, std::optional<std::string>& duplicate)
{
    std::vector<std::set<std::string>> keys;
    const Json::parser_callback_t noteKeys = [&](int, Json::parse_event_t event, Json& parsed) {
        if (event == Json::parse_event_t::object_start)
            keys.emplace_back();
        else if (event == Json::parse_event_t::object_end && !keys.empty())
            keys.pop_back();
        else if (event == Json::parse_event_t::key && !keys.empty() && !duplicate &&
                 !keys.back().insert(parsed.get<std::string>()).second)
            duplicate = parsed.get<std::string>();
        return true;
    };
    return Json::parse(text, noteKeys, /*allow_exceptions=*/false);
}

std::optional<BoardFile> Refuse(std::string* why, std::string reason)
{
    if (why)
        *why = std::move(reason);
    return std::nullopt;
}

}  // namespace

std::optional<BoardFile> BoardFile::Parse(std::string_view text, std::string* why)
{
    if (text.size() > kMaxFileBytes)
        return Refuse(why, "is larger than 1 MiB");
    if (NestingDepth(text) > kMaxNesting)
        return Refuse(why, "nests arrays or objects deeper than " + std::to_string(kMaxNesting) + " levels");
    // The parser would take a NUL byte for the end of the file and ignore what follows.
    if (const std::size_t nul = text.find('\0'); nul != std::string_view::npos) {
        const std::string_view before = text.substr(0, nul);
        const std::size_t lineStart = before.rfind('\n');
        const auto line = std::count(before.begin(), before.end(), '\n') + 1;
        const std::size_t column = nul - (lineStart == std::string_view::npos ? 0 : lineStart + 1) + 1;
        return Refuse(why, "holds a NUL byte at line " + std::to_string(line) + ", column " + std::to_string(column));
    }
    BoardFile board;
    std::optional<std::string> duplicate;
    board.doc_ = ParseNotingDuplicates(text, duplicate);
    const Json& doc = board.doc_;
    if (doc.is_discarded())
        return Refuse(why, "is not JSON");
    if (duplicate)
        return Refuse(why, "gives " + PrintableText(Json(*duplicate).dump()) + " twice");
    if (!doc.is_object())
        return Refuse(why, "is not a JSON object");

    const auto serial = doc.find("serial");
    if (serial == doc.end() || !serial->is_array() || serial->size() != board.serial_.size())
        return Refuse(why, "needs \"serial\": a list of 4 bytes");
    for (std::size_t i = 0; i < board.serial_.size(); ++i) {
        const auto byte = AsByte((*serial)[i]);
        if (!byte)
            return Refuse(why, "needs \"serial\": a list of 4 bytes");
        board.serial_[i] = *byte;
    }

    const auto registers = doc.find("registers");
    if (registers == doc.end() || !registers->is_array() || registers->size() > kRegisterCount)
        return Refuse(why, "needs \"registers\": a list of at most 256 bytes");
    for (std::size_t r = 0; r < registers->size(); ++r) {
        const auto byte = AsByte((*registers)[r]);
        if (!byte)
            return Refuse(why, "needs \"registers\": a list of at most 256 bytes");
        board.registers_[r] = *byte;
    }

    if (!ReadFlag(doc, "fail_serial_query", board.failSerialQuery_))
        return Refuse(why, "has \"fail_serial_query\" that is not true or false");
    const auto openFailure = ReadOpenFailure(doc);
    if (!openFailure)
        return Refuse(why, "has \"fail_open\" that is not true, false, \"no_permission\", \"busy\" or \"unplugged\"");
    board.openFailure_ = *openFailure;
    if (const auto it = doc.find("fail_at_register"); it != doc.end()) {
        board.failAtRegister_ = AsInteger(*it);
        if (!board.failAtRegister_)
            return Refuse(why, "has \"fail_at_register\" that is not a whole number");
    }
    if (const auto it = doc.find("latency_us"); it != doc.end()) {
        const auto latency = AsInteger(*it);
        if (!latency || *latency < 0 || *latency > kMaxLatencyUs)
            return Refuse(why, "has \"latency_us\" outside 0 to " + std::to_string(kMaxLatencyUs));
        board.latencyUs_ = *latency;
    }
    return board;
}

std::optional<BoardFile> BoardFile::Load(const std::filesystem::path& file, std::string* why)
{
    const files::ReadResult text = files::ReadRegularFile(file);
    if (!text)
        return Refuse(why, text.error().Phrase());
    return Parse(*text, why);
}

BoardFile BoardFile::Make(const std::array<std::uint8_t, 4>& serial, std::span<const std::uint8_t> registers)
{
    BoardFile board;
    board.serial_ = serial;
    board.doc_ = Json::object();
    board.doc_["serial"] = serial;
    board.doc_["registers"] = Json::array();
    for (std::size_t r = 0; r < registers.size() && r < kRegisterCount; ++r) {
        board.registers_[r] = registers[r];
        board.doc_["registers"].push_back(registers[r]);
    }
    return board;
}

std::uint8_t BoardFile::Register(int reg) const
{
    return reg >= 0 && static_cast<std::size_t>(reg) < kRegisterCount ? registers_[static_cast<std::size_t>(reg)] : 0;
}

void BoardFile::SetRegister(int reg, std::uint8_t value)
{
    if (reg < 0 || static_cast<std::size_t>(reg) >= kRegisterCount)
        return;
    const auto index = static_cast<std::size_t>(reg);
    registers_[index] = value;
    Json& list = doc_["registers"];
    while (list.size() <= index)
        list.push_back(0);  // not null: a gap would make the file unreadable
    list[index] = value;
}

std::string BoardFile::Text() const
{
    std::string text = "{";
    bool first = true;
    for (const auto& [key, value] : doc_.items()) {
        text += first ? "\n  " : ",\n  ";
        first = false;
        text += Json(key).dump();
        text += ": ";
        text += value.dump();
    }
    text += "\n}\n";
    return text;
}

bool BoardFile::Store(const std::filesystem::path& file) const { return ReplaceFileContents(file, Text()); }

std::filesystem::path BoardFilePath(const std::filesystem::path& dir, int unit)
{
    return dir / ("unit" + std::to_string(unit) + ".json");
}

std::filesystem::path LockFilePath(const std::filesystem::path& dir, int unit)
{
    return dir / ("unit" + std::to_string(unit) + ".lock");
}

std::filesystem::path LogFilePath(const std::filesystem::path& dir, int unit)
{
    return dir / ("unit" + std::to_string(unit) + ".log");
}

}  // namespace vpe::lib
