// SPDX-License-Identifier: MIT
#include "core/config_text.h"

#include <array>
#include <map>
#include <set>
#include <sstream>
#include <utility>

#include <nlohmann/json.hpp>

#include "core/ascii.h"
#include "core/config_describe.h"
#include "core/json_layout.h"
#include "core/key_codes.h"
#include "core/printable_text.h"

namespace vpe {
namespace {

using nlohmann::json;

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// The code point that starts at byte `i` and its length in bytes; a byte that starts no
// well-formed sequence counts as one character, U+FFFD.
std::pair<char32_t, std::size_t> CodePointAt(std::string_view text, std::size_t i)
{
    const auto byte = [&text](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    if (lead < 0x80)
        return {lead, 1};
    if (lead < 0xC0 || lead > 0xF4 || i + length > text.size())
        return {0xFFFD, 1};
    char32_t code = lead & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80)
            return {0xFFFD, 1};
        code = (code << 6) | (byte(i + k) & 0x3F);
    }
    return {code, length};
}

std::string HexCode(char32_t code)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string hex;
    for (int shift = code > 0xFFFF ? 20 : 12; shift >= 0; shift -= 4)
        hex += kDigits[(code >> shift) & 0xF];
    return hex;
}

// Marks that change the order in which the text around them is shown.
bool IsDirectionControl(char32_t code)
{
    return code == 0x061C || code == 0x200E || code == 0x200F || (code >= 0x202A && code <= 0x202E) ||
           (code >= 0x2066 && code <= 0x2069);
}

// Marks drawn over or under the character before them: the blocks of combining marks and
// those of the scripts that stack them.
bool IsCombiningMark(char32_t code)
{
    static constexpr std::pair<char32_t, char32_t> kRanges[] = {
        {0x0300, 0x036F}, {0x0483, 0x0489}, {0x0591, 0x05BD}, {0x05BF, 0x05BF}, {0x05C1, 0x05C2}, {0x05C4, 0x05C5},
        {0x05C7, 0x05C7}, {0x0610, 0x061A}, {0x064B, 0x065F}, {0x0670, 0x0670}, {0x06D6, 0x06DC}, {0x06DF, 0x06E4},
        {0x06E7, 0x06E8}, {0x06EA, 0x06ED}, {0x0E31, 0x0E31}, {0x0E34, 0x0E3A}, {0x0E47, 0x0E4E}, {0x1AB0, 0x1AFF},
        {0x1DC0, 0x1DFF}, {0x20D0, 0x20FF}, {0x302A, 0x302F}, {0x3099, 0x309A}, {0xFE20, 0xFE2F}};
    for (const auto& [first, last] : kRanges)
        if (code >= first && code <= last)
            return true;
    return false;
}

// Invalid UTF-8 is written as U+FFFD rather than thrown about.
std::string Quoted(std::string_view text)
{
    return json(std::string(text)).dump(-1, ' ', false, json::error_handler_t::replace);
}

void WriteEntry(std::ostringstream& out, const std::string& id, const std::string& label, std::uint8_t flags,
                std::uint8_t key)
{
    out << "    {" << id;
    if (!label.empty())
        out << ", \"label\": " << Quoted(label);
    out << ", \"key\": ";
    if (const auto name = KeyTextName(key))
        out << Quoted(*name);
    else
        out << int{key};
    out << ", \"modifiers\": [";
    bool first = true;
    for (int i = 0; i < 3; ++i) {
        if (flags & kModifierBits[i]) {
            out << (first ? "" : ", ") << Quoted(kModifierNames[i]);
            first = false;
        }
    }
    out << "], \"repeat\": " << ((flags & kNoRepeat) ? "false" : "true");
    if (const int extra = flags & ~kKnownFlagBits & 0xFF)
        out << ", \"extra_bits\": " << extra;
    out << "}";
}

// Finds the line of the value at a JSON pointer, or of its nearest enclosing value.
class Locator {
public:
    explicit Locator(std::string_view text) : layout_(ScanJsonLayout(text)) {}

    // `message` must already be printable; the place is made so here, since its member
    // names come from the text.
    TextError Error(const std::string& pointer, const std::string& message) const
    {
        const std::string text = PrintableText(ReadablePointer(pointer)) + ": " + message;
        if (const std::optional<TextPosition> at = layout_.Find(pointer))
            return {at->line, at->column, text};
        return {0, 0, text};
    }

    const std::optional<std::string>& FirstDuplicate() const { return layout_.FirstDuplicate(); }

private:
    JsonLayout layout_;
};

using Check = std::optional<TextError>;

Check OnlyMembers(const json& object, const std::string& pointer, const std::set<std::string>& allowed,
                  const Locator& where)
{
    for (const auto& [name, value] : object.items())
        if (!allowed.contains(name))
            return where.Error(pointer + "/" + EscapePointerToken(name),
                               "unknown field \"" + PrintableText(name) + "\"");
    return std::nullopt;
}

Check Member(const json& object, const std::string& pointer, const char* name, const Locator& where)
{
    if (!object.contains(name))
        return where.Error(pointer, std::string("missing field \"") + name + "\"");
    return std::nullopt;
}

// The bits of `mask`, which run from one bit to bit 7, as an error names them: "5 to 7 (32, 64, 128)".
std::string BitsText(std::uint8_t mask)
{
    int first = 0;
    while (first < 8 && ((mask >> first) & 1) == 0)
        ++first;
    if (first == 8)
        return "none";
    std::string values;
    for (int bit = first; bit < 8; ++bit)
        values += (values.empty() ? "" : ", ") + std::to_string(1 << bit);
    return std::to_string(first) + " to 7 (" + values + ")";
}

// A whole number within [0, 255] whose set bits all lie in `allowedBits`.
// The optional "extra_bits" of `object` (at `pointer`), bits the text form has no name for,
// added to `bits`.
Check AddExtraBits(const json& object, const std::string& pointer, std::uint8_t allowedBits, std::uint8_t& bits,
                   const Locator& where)
{
    if (!object.contains("extra_bits"))
        return std::nullopt;
    const json& value = object["extra_bits"];
    if (!value.is_number_integer() || value.get<long long>() < 0 || value.get<long long>() > 255 ||
        (value.get<long long>() & ~allowedBits))
        return where.Error(pointer + "/extra_bits", "expected a number made of bits " + BitsText(allowedBits));
    bits |= static_cast<std::uint8_t>(value.get<int>());
    return std::nullopt;
}

Check ReadLabel(const json& entry, const std::string& pointer, std::string& label, const Locator& where)
{
    if (!entry.contains("label"))
        return std::nullopt;
    const json& value = entry["label"];
    if (!value.is_string())
        return where.Error(pointer + "/label",
                           "expected a text of at most " + std::to_string(kMaxEntryLabelLength) + " characters");
    if (auto problem = LabelProblem(value.get_ref<const std::string&>()))
        return where.Error(pointer + "/label", *problem);
    label = value.get<std::string>();
    return std::nullopt;
}

Check ReadAssignment(const json& entry, const std::string& pointer, const char* idField, std::uint8_t& flags,
                     std::uint8_t& key, const Locator& where)
{
    if (auto bad = OnlyMembers(entry, pointer, {idField, "label", "key", "modifiers", "repeat", "extra_bits"}, where))
        return bad;
    for (const char* name : {"key", "modifiers", "repeat"})
        if (auto bad = Member(entry, pointer, name, where))
            return bad;

    const json& keyValue = entry["key"];
    if (keyValue.is_string()) {
        const auto code = KeyCodeForName(keyValue.get<std::string>());
        if (!code)
            return where.Error(pointer + "/key",
                               "unknown key name \"" + PrintableText(keyValue.get_ref<const std::string&>()) + "\"");
        key = *code;
    } else if (keyValue.is_number_integer() && keyValue.get<long long>() >= 0 && keyValue.get<long long>() <= 255) {
        key = static_cast<std::uint8_t>(keyValue.get<int>());
    } else {
        return where.Error(pointer + "/key", "expected a key name or a code from 0 to 255");
    }

    flags = 0;
    const json& modifiers = entry["modifiers"];
    if (!modifiers.is_array())
        return where.Error(pointer + "/modifiers", "expected a list such as [\"Control\", \"Alt\"]");
    for (std::size_t m = 0; m < modifiers.size(); ++m) {
        const std::string at = pointer + "/modifiers/" + std::to_string(m);
        int bit = -1;
        if (modifiers[m].is_string())
            for (int i = 0; i < 3; ++i)
                if (SameIgnoringAsciiCase(modifiers[m].get<std::string>(), kModifierNames[i]))
                    bit = i;
        if (bit < 0)
            return where.Error(at, "expected \"Control\", \"Shift\" or \"Alt\"");
        if (flags & kModifierBits[bit])
            return where.Error(at, std::string("\"") + kModifierNames[bit] + "\" given twice");
        flags |= kModifierBits[bit];
    }

    if (!entry["repeat"].is_boolean())
        return where.Error(pointer + "/repeat", "expected true or false");
    if (!entry["repeat"].get<bool>())
        flags |= kNoRepeat;

    return AddExtraBits(entry, pointer, static_cast<std::uint8_t>(~kKnownFlagBits), flags, where);
}

// Reads one of the two entry lists. `idOf` turns an element's id field into its entry
// number, or -1 when the id is not one of this list's.
template <typename IdOf>
Check ReadEntries(const json& root, const char* listName, const char* idField, const char* idHint, int firstEntry,
                  int count, IdOf idOf, LabelledConfig& config, const Locator& where)
{
    const std::string pointer = std::string("/") + listName;
    const json& list = root[listName];
    if (!list.is_array())
        return where.Error(pointer, "expected a list of entries");
    std::map<int, std::string> seen;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const std::string at = pointer + "/" + std::to_string(i);
        const json& entry = list[i];
        if (!entry.is_object())
            return where.Error(at, "expected an entry {\"" + std::string(idField) + "\": ...}");
        if (auto bad = Member(entry, at, idField, where))
            return bad;
        const int e = idOf(entry[idField]);
        if (e < 0)
            return where.Error(at + "/" + idField, std::string("expected ") + idHint);
        if (seen.contains(e))
            return where.Error(at + "/" + idField,
                               std::string(EntryName(e)) + " given twice (also at " + ReadablePointer(seen[e]) + ")");
        seen[e] = at;
        std::uint8_t flags = 0;
        std::uint8_t key = 0;
        if (auto bad = ReadAssignment(entry, at, idField, flags, key, where))
            return bad;
        if (auto bad = ReadLabel(entry, at, config.labels[static_cast<std::size_t>(e)], where))
            return bad;
        config.image[FlagsOffset(e)] = flags;
        config.image[KeyOffset(e)] = key;
    }
    for (int e = firstEntry; e < firstEntry + count; ++e)
        if (!seen.contains(e))
            return where.Error(pointer, std::string(EntryName(e)) + " is missing");
    return std::nullopt;
}

Check ReadOptions(const json& root, ConfigImage& image, const Locator& where)
{
    const std::string pointer = "/options";
    const json& options = root["options"];
    if (!options.is_object())
        return where.Error(pointer, "expected an object of the options");
    std::set<std::string> allowed{"extra_bits"};
    for (const BoardOption& option : kBoardOptions)
        allowed.emplace(option.textName);
    if (auto bad = OnlyMembers(options, pointer, allowed, where))
        return bad;
    std::uint8_t value = 0;
    for (const BoardOption& option : kBoardOptions) {
        // A file from before an option was added lacks it: it reads as off, as the board had it.
        const std::string name(option.textName);
        if (!options.contains(name))
            continue;
        if (!options[name].is_boolean())
            return where.Error(pointer + "/" + name, "expected true or false");
        if (options[name].get<bool>())
            value |= option.bit;
    }
    if (auto bad = AddExtraBits(options, pointer, static_cast<std::uint8_t>(~kKnownOptionBits), value, where))
        return bad;
    image[kOptionsOffset] = value;
    return std::nullopt;
}

Check ReadDocument(const json& root, LabelledConfig& config, const Locator& where)
{
    if (!root.is_object())
        return where.Error("", "expected an object {\"format\": \"velmorpe-config\", ...}");
    if (auto bad = OnlyMembers(root, "", {"format", "version", "inputs", "rotary", "options"}, where))
        return bad;
    for (const char* name : {"format", "version", "inputs", "rotary", "options"})
        if (auto bad = Member(root, "", name, where))
            return bad;
    if (root["format"] != std::string(kTextFormatName))
        return where.Error("/format", "expected \"" + std::string(kTextFormatName) + "\"");
    if (root["version"] != kTextFormatVersion)
        return where.Error("/version", "unsupported version " + PrintableText(root["version"].dump()) +
                                           "; this program reads version " + std::to_string(kTextFormatVersion));

    auto inputOf = [](const json& id) {
        if (!id.is_number_integer())
            return -1;
        const long long n = id.get<long long>();
        return n >= 1 && n <= kInputCount ? static_cast<int>(n - 1) : -1;
    };
    auto rotaryOf = [](const json& id) {
        if (id.is_string())
            for (int e = kInputCount; e < kEntryCount; ++e)
                if (SameIgnoringAsciiCase(id.get<std::string>(), EntryName(e)))
                    return e;
        return -1;
    };
    const std::string inputNumbers = "an input number from 1 to " + std::to_string(kInputCount);
    const std::string rotaryNames =
        std::string("\"") + EntryName(kInputCount) + "\" to \"" + EntryName(kEntryCount - 1) + "\"";
    if (auto bad = ReadEntries(root, "inputs", "input", inputNumbers.c_str(), 0, kInputCount, inputOf, config, where))
        return bad;
    if (auto bad =
            ReadEntries(root, "rotary", "entry", rotaryNames.c_str(), kInputCount, kAuxCount, rotaryOf, config, where))
        return bad;
    return ReadOptions(root, config.image, where);
}

// The parser's messages start with "[json.exception.parse_error.101] parse error at line 3,
// column 5: " or "[json.exception.out_of_range.406] "; the place is given separately, so
// keep only the reason. It quotes what the parser last read, raw: made printable here.
std::string ParseReason(const std::string& what)
{
    if (const std::size_t at = what.find("parse error"); at != std::string::npos) {
        const std::size_t colon = what.find(": ", at);
        return PrintableText(colon == std::string::npos ? what : what.substr(colon + 2));
    }
    const std::size_t bracket = what.starts_with("[json.exception.") ? what.find("] ") : std::string::npos;
    return PrintableText(bracket == std::string::npos ? what : what.substr(bracket + 2));
}

// Reads the text once without building anything, to learn whether and where the parser
// gives up. Numbers too large for a double are such a place: the parser does not throw its
// own parse error for them, and its exception carries no position.
class ParseChecker final : public nlohmann::json_sax<json> {
public:
    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override { return true; }
    bool key(string_t&) override { return true; }
    bool end_object() override { return true; }
    bool start_array(std::size_t) override { return true; }
    bool end_array() override { return true; }

    bool parse_error(std::size_t position, const std::string& lastToken,
                     const nlohmann::detail::exception& error) override
    {
        // `position` counts the characters read. A parse error names the last one read; a
        // number out of range is named where it starts.
        const bool outOfRange = error.id >= 400 && error.id < 500;
        offset_ = outOfRange && position >= lastToken.size() ? position - lastToken.size()
                                                             : (position > 0 ? position - 1 : 0);
        reason_ = ParseReason(error.what());
        return false;
    }

    std::optional<TextError> Error(std::string_view text) const
    {
        if (!reason_)
            return std::nullopt;
        const TextPosition at = PositionOfOffset(text, offset_);
        return TextError{at.line, at.column, *reason_};
    }

private:
    std::size_t offset_ = 0;
    std::optional<std::string> reason_;
};

}  // namespace

std::optional<std::uint8_t> KeyCodeForName(std::string_view name)
{
    if (name == "&7")
        return 36;
    for (int index = 0; index < kDialogKeyCount; ++index) {
        const DialogKey& key = DialogKeyAt(index);
        if (key.code >= 0 && SameIgnoringAsciiCase(name, key.name))
            return static_cast<std::uint8_t>(key.code);
    }
    return std::nullopt;
}

std::optional<std::string> KeyTextName(std::uint8_t code)
{
    const std::string_view name = KeyName(code);
    if (name.empty())
        return std::nullopt;
    return name == "&&7" ? std::string("&7") : std::string(name);
}

std::optional<std::string> LabelProblem(std::string_view label)
{
    std::size_t characters = 0;
    std::size_t marks = 0;  // on the character before
    for (std::size_t i = 0; i < label.size();) {
        const auto [code, length] = CodePointAt(label, i);
        i += length;
        const std::string at = " (U+" + HexCode(code) + ", character " + std::to_string(characters + 1) + ")";
        // C0 controls, DEL and C1 controls.
        if (code < 0x20 || (code >= 0x7F && code < 0xA0))
            return std::string("a label may not hold control characters");
        if (code == 0x2028 || code == 0x2029)
            return "a label is one line and may not hold a line or paragraph separator" + at;
        if (IsDirectionControl(code))
            return "a label may not hold direction controls, which change the order it is shown in" + at;
        if (IsCombiningMark(code)) {
            if (++marks > kMaxCombiningMarks)
                return "a label may have at most " + std::to_string(kMaxCombiningMarks) +
                       " combining marks on one character" + at;
        } else {
            marks = 0;
        }
        ++characters;
    }
    if (characters > kMaxEntryLabelLength)
        return "a label holds at most " + std::to_string(kMaxEntryLabelLength) + " characters, not " +
               std::to_string(characters);
    return std::nullopt;
}

std::string ExportConfigText(const ConfigImage& image, const EntryLabels& labels)
{
    std::ostringstream out;
    out << "{\n  \"format\": " << Quoted(kTextFormatName) << ",\n  \"version\": " << kTextFormatVersion
        << ",\n  \"inputs\": [\n";
    for (int e = 0; e < kInputCount; ++e) {
        WriteEntry(out, "\"input\": " + std::to_string(e + 1), labels[static_cast<std::size_t>(e)],
                   image[FlagsOffset(e)], image[KeyOffset(e)]);
        out << (e + 1 < kInputCount ? ",\n" : "\n");
    }
    out << "  ],\n  \"rotary\": [\n";
    for (int e = kInputCount; e < kEntryCount; ++e) {
        WriteEntry(out, "\"entry\": " + Quoted(EntryName(e)), labels[static_cast<std::size_t>(e)],
                   image[FlagsOffset(e)], image[KeyOffset(e)]);
        out << (e + 1 < kEntryCount ? ",\n" : "\n");
    }
    out << "  ],\n  \"options\": {\n";
    const std::uint8_t options = image[kOptionsOffset];
    const int extra = options & ~kKnownOptionBits & 0xFF;
    for (const BoardOption& option : kBoardOptions) {
        out << "    " << Quoted(option.textName) << ": " << ((options & option.bit) ? "true" : "false");
        out << (option.bit != kBoardOptions.back().bit || extra ? ",\n" : "\n");
    }
    if (extra)
        out << "    \"extra_bits\": " << extra << "\n";
    out << "  }\n}\n";
    return out.str();
}

ImportResult ImportConfigText(std::string_view text)
{
    LabelledImportResult result = ImportLabelledConfigText(text);
    if (!result)
        return Unexpected(std::move(result.error()));
    return result->image;
}

LabelledImportResult ImportLabelledConfigText(std::string_view text)
{
    // A byte-order mark is no part of the text: lines and columns count from after it.
    if (text.starts_with(kByteOrderMark))
        text.remove_prefix(kByteOrderMark.size());
    if (text.starts_with(kByteOrderMark))
        return Unexpected(TextError{1, 1, "a second byte-order mark"});
    // The parser would take a NUL byte for the end of the text and ignore what follows.
    if (const std::size_t nul = text.find('\0'); nul != std::string_view::npos) {
        const TextPosition at = PositionOfOffset(text, nul);
        return Unexpected(TextError{at.line, at.column, "a NUL byte, which no text holds"});
    }
    ParseChecker checker;
    json::sax_parse(text.begin(), text.end(), &checker, nlohmann::json::input_format_t::json, /*strict=*/true,
                    /*ignore_comments=*/true);
    if (auto error = checker.Error(text))
        return Unexpected(std::move(*error));
    // Nothing the parser throws may leave this function; the check above has already
    // turned every known complaint into a place and a reason.
    json root;
    try {
        root = json::parse(text.begin(), text.end(), nullptr, true, /*ignore_comments=*/true);
    } catch (const json::exception& error) {
        return Unexpected(TextError{1, 1, ParseReason(error.what())});
    }
    const Locator where(text);
    if (const auto& duplicate = where.FirstDuplicate()) {
        const std::string name = UnescapePointerToken(std::string_view(*duplicate).substr(duplicate->rfind('/') + 1));
        return Unexpected(where.Error(*duplicate, "\"" + PrintableText(name) + "\" given twice"));
    }
    LabelledConfig config{DefaultImage(), {}};
    try {
        if (auto bad = ReadDocument(root, config, where))
            return Unexpected(std::move(*bad));
    } catch (const json::exception& error) {
        return Unexpected(TextError{1, 1, ParseReason(error.what())});
    }
    return config;
}

}  // namespace vpe
