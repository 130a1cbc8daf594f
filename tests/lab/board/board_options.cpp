// SPDX-License-Identifier: MIT
#include "board_options.h"

#include <charconv>
#include <functional>
#include <map>
#include <sstream>

namespace vpe::lab {

const char* const kBoardUsage =
    "Usage: velmorpe-lab-board [OPTIONS]\n"
    "Plugs an emulated VELMOR-PE board into this machine's kernel (as root) and serves it until\n"
    "SIGTERM or its own unplug. Once the kernel has made its hidraw nodes it prints one line:\n"
    "  ready config=/dev/hidrawN [keyboard=/dev/hidrawM] [usb=SYSFS-FOLDER]\n"
    "\n"
    "  --transport uhid|usbip      /dev/uhid (default), or a USB device through vhci-hcd\n"
    "  --framing numbered|unnumbered\n"
    "                              report 2 beside a keyboard collection (default), or reports\n"
    "                              without ids and the keyboard on an interface of its own\n"
    "  --serial TEXT               the serial-number answer, 1 to 4 characters (default 1001)\n"
    "  --registers FILE.VPE        start with this configuration (default: every register 0)\n"
    "  --vendor ID, --product ID   USB ids, decimal or 0x... (default 0x1209, 0x3650)\n"
    "  --plain-answers             register answers carry the value alone, no echo of the report\n"
    "  --record FILE               one line per report received: \"02 81 00 01 08 00\"\n"
    "Faults (N counts the reports received, from 1):\n"
    "  --unplug-after N            unplug on receiving report N, unanswered\n"
    "  --silent-after N            answer N reports, then none\n"
    "  --answer-delay-ms MS        answer each report MS milliseconds late\n"
    "  --key-press-at N[,N...]     press a key (and let it go) around the answer to report N\n"
    "  --stale-at N[,N...]         send an old answer before the answer to report N\n"
    "  --short-at N[,N...]         answer report N with its first three bytes only\n"
    "  --fail-at N[,N...]          refuse report N (USB stalls it; uhid cannot, so it goes unanswered)\n";

namespace {

std::optional<long long> Number(const std::string& text)
{
    const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    const char* first = text.data() + (hex ? 2 : 0);
    const char* last = text.data() + text.size();
    long long value = 0;
    const auto [end, error] = std::from_chars(first, last, value, hex ? 16 : 10);
    if (error != std::errc() || end != last || first == last)
        return std::nullopt;
    return value;
}

std::optional<int> ReportNumber(const std::string& text)
{
    const auto n = Number(text);
    if (!n || *n < 1 || *n > 1'000'000)
        return std::nullopt;
    return static_cast<int>(*n);
}

std::optional<std::set<int>> ReportNumbers(const std::string& text)
{
    std::set<int> numbers;
    std::istringstream parts(text);
    for (std::string part; std::getline(parts, part, ',');) {
        const auto n = ReportNumber(part);
        if (!n)
            return std::nullopt;
        numbers.insert(*n);
    }
    if (numbers.empty() || text.back() == ',')
        return std::nullopt;
    return numbers;
}

}  // namespace

std::variant<BoardOptions, OptionsError> ParseBoardOptions(const std::vector<std::string>& args)
{
    BoardOptions o;
    Faults& f = o.setup.faults;
    using Setter = std::function<std::optional<std::string>(const std::string&)>;
    const auto reportNumber = [](std::optional<int>& into) {
        return Setter([&into](const std::string& v) -> std::optional<std::string> {
            into = ReportNumber(v);
            if (!into)
                return "'" + v + "' is not a report number (1 or more)";
            return std::nullopt;
        });
    };
    const auto reportNumbers = [](std::set<int>& into) {
        return Setter([&into](const std::string& v) -> std::optional<std::string> {
            const auto numbers = ReportNumbers(v);
            if (!numbers)
                return "'" + v + "' is not a list of report numbers (1 or more, separated by commas)";
            into = *numbers;
            return std::nullopt;
        });
    };
    const auto usbId = [](std::uint16_t& into) {
        return Setter([&into](const std::string& v) -> std::optional<std::string> {
            const auto n = Number(v);
            if (!n || *n < 1 || *n > 0xffff)
                return "'" + v + "' is not a USB id (1 to 0xffff)";
            into = static_cast<std::uint16_t>(*n);
            return std::nullopt;
        });
    };
    const std::map<std::string, Setter> valued{
        {"--transport",
         [&](const std::string& v) -> std::optional<std::string> {
             if (v != "uhid" && v != "usbip")
                 return "'" + v + "' is neither uhid nor usbip";
             o.transport = v == "uhid" ? TransportKind::Uhid : TransportKind::Usbip;
             return std::nullopt;
         }},
        {"--framing",
         [&](const std::string& v) -> std::optional<std::string> {
             if (v != "numbered" && v != "unnumbered")
                 return "'" + v + "' is neither numbered nor unnumbered";
             o.setup.framing = v == "numbered" ? Framing::Numbered : Framing::Unnumbered;
             return std::nullopt;
         }},
        {"--serial",
         [&](const std::string& v) -> std::optional<std::string> {
             if (v.empty() || v.size() > 4)
                 return "'" + v + "' is not 1 to 4 characters";
             o.setup.serial.fill(0);
             std::copy(v.begin(), v.end(), o.setup.serial.begin());
             return std::nullopt;
         }},
        {"--registers",
         [&](const std::string& v) -> std::optional<std::string> {
             o.registersFile = v;
             return std::nullopt;
         }},
        {"--record",
         [&](const std::string& v) -> std::optional<std::string> {
             o.record = v;
             return std::nullopt;
         }},
        {"--vendor", usbId(o.vendorId)},
        {"--product", usbId(o.productId)},
        {"--unplug-after", reportNumber(f.unplugAfter)},
        {"--silent-after", reportNumber(f.silentAfter)},
        {"--answer-delay-ms",
         [&](const std::string& v) -> std::optional<std::string> {
             const auto n = Number(v);
             if (!n || *n < 0 || *n > 60'000)
                 return "'" + v + "' is not a time in milliseconds (0 to 60000)";
             f.answerDelay = std::chrono::milliseconds(*n);
             return std::nullopt;
         }},
        {"--key-press-at", reportNumbers(f.keyPressAt)},
        {"--stale-at", reportNumbers(f.staleAt)},
        {"--short-at", reportNumbers(f.shortAt)},
        {"--fail-at", reportNumbers(f.failAt)},
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& name = args[i];
        if (name == "--plain-answers") {
            o.setup.echo = false;
            continue;
        }
        const auto option = valued.find(name);
        if (option == valued.end())
            return OptionsError{"unknown option '" + name + "' (--help lists them)"};
        if (i + 1 == args.size())
            return OptionsError{name + " needs a value"};
        if (const auto problem = option->second(args[++i]))
            return OptionsError{name + ": " + *problem};
    }
    return o;
}

}  // namespace vpe::lab
