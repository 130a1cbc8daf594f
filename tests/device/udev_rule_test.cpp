// SPDX-License-Identifier: MIT
// The installed udev rule, run over device trees as udev presents them for a hidraw node.
// udevadm cannot test a rule without the device plugged in, so the few udev semantics the
// rule relies on are followed here: match keys first, parent keys all on one device, the
// usb_id builtin reading the USB device that the interface belongs to, GOTO and LABEL.
#include <fnmatch.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <ostream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace vpe::test {
namespace {

// One device in sysfs; a tree is listed from the event device up to the root.
struct Device {
    std::string subsystem;
    std::string devtype;
    std::map<std::string, std::string> attrs;
};
using Tree = std::vector<Device>;

struct Token {
    std::string key;
    std::string attr;
    std::string op;
    std::string value;
};

std::vector<std::vector<Token>> ParseRules(const std::string& text)
{
    static const std::regex kToken(R"re(\s*([A-Z_]+)(?:\{([^}]*)\})?\s*(==|!=|\+=|:=|=)\s*"([^"]*)"\s*,?)re");
    std::vector<std::vector<Token>> rules;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        if (line.find_first_not_of(" \t") == std::string::npos || line[line.find_first_not_of(" \t")] == '#')
            continue;
        std::vector<Token> rule;
        auto at = line.cbegin();
        std::smatch m;
        while (std::regex_search(at, line.cend(), m, kToken, std::regex_constants::match_continuous)) {
            rule.push_back({m[1], m[2], m[3], m[4]});
            at = m[0].second;
        }
        EXPECT_EQ(std::string(at, line.cend()).find_first_not_of(" \t"), std::string::npos) << "cannot read: " << line;
        rules.push_back(rule);
    }
    return rules;
}

// udev's patterns: shell globs, alternatives separated by '|'.
bool Matches(const std::string& value, const std::string& pattern)
{
    std::istringstream alternatives(pattern);
    for (std::string one; std::getline(alternatives, one, '|');)
        if (fnmatch(one.c_str(), value.c_str(), 0) == 0)
            return true;
    return false;
}

bool Compare(const Token& t, const std::string& value) { return (t.op == "==") == Matches(value, t.value); }

// What the usb_id builtin imports: the ids of the USB device whose interface the node is on.
bool ImportUsbId(const Tree& tree, std::map<std::string, std::string>& env)
{
    const Device* usbDevice = nullptr;
    if (tree[0].subsystem == "usb" && tree[0].devtype == "usb_device") {
        usbDevice = &tree[0];
    } else {
        for (std::size_t i = 1; i + 1 < tree.size() && !usbDevice; ++i)
            if (tree[i].subsystem == "usb" && tree[i].devtype == "usb_interface" && tree[i + 1].devtype == "usb_device")
                usbDevice = &tree[i + 1];
    }
    if (!usbDevice)
        return false;
    env["ID_BUS"] = "usb";
    env["ID_VENDOR_ID"] = usbDevice->attrs.at("idVendor");
    env["ID_MODEL_ID"] = usbDevice->attrs.at("idProduct");
    return true;
}

// The tags the rules give the event device at the bottom of `tree`.
std::set<std::string> Apply(const std::vector<std::vector<Token>>& rules, const Tree& tree)
{
    std::map<std::string, std::string> env;
    std::set<std::string> tags;
    std::optional<std::string> skipTo;
    for (const auto& rule : rules) {
        if (skipTo) {
            if (rule.size() == 1 && rule[0].key == "LABEL" && rule[0].value == *skipTo)
                skipTo.reset();
            continue;
        }
        bool match = true;
        std::vector<const Token*> parentKeys;
        for (const Token& t : rule) {
            if (t.key == "SUBSYSTEM" && (t.op == "==" || t.op == "!="))
                match = match && Compare(t, tree[0].subsystem);
            else if (t.key == "ENV" && (t.op == "==" || t.op == "!="))
                match = match && Compare(t, env.count(t.attr) ? env[t.attr] : "");
            else if (t.key == "ATTRS" || t.key == "SUBSYSTEMS")
                parentKeys.push_back(&t);
            else if (t.key == "IMPORT")
                match = match && t.attr == "builtin" && t.value == "usb_id" && ImportUsbId(tree, env);
            else if (t.key != "TAG" && t.key != "GOTO" && t.key != "LABEL")
                ADD_FAILURE() << "key this test does not know: " << t.key;
        }
        if (!parentKeys.empty()) {
            bool onOneDevice = false;
            for (const Device& d : tree) {
                bool all = true;
                for (const Token* t : parentKeys)
                    all = all && (t->key == "SUBSYSTEMS" ? Compare(*t, d.subsystem)
                                                         : d.attrs.count(t->attr) && Compare(*t, d.attrs.at(t->attr)));
                onOneDevice = onOneDevice || all;
            }
            match = match && onOneDevice;
        }
        if (!match)
            continue;
        for (const Token& t : rule) {
            if (t.key == "TAG" && t.op == "+=")
                tags.insert(t.value);
            if (t.key == "GOTO")
                skipTo = t.value;
        }
    }
    return tags;
}

std::string ReadText(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

Device UsbDevice(const std::string& vendor, const std::string& product)
{
    return {"usb", "usb_device", {{"idVendor", vendor}, {"idProduct", product}}};
}

// A hidraw node on interface 1 of `board`, which is plugged into `hub`.
Tree HidrawOn(const Device& board, const Device& hub = UsbDevice("1d6b", "0002"))
{
    return {{"hidraw", "", {}}, {"hid", "", {}}, {"usb", "usb_interface", {{"bInterfaceNumber", "01"}}}, board, hub};
}

struct RuleCase {
    const char* name;
    Tree tree;
    bool anyVendor;  // the rule built without a vendor grants access
    bool vendor;  // the rule built for vendor 16c0 grants access
};
void PrintTo(const RuleCase& c, std::ostream* os) { *os << c.name; }

class UdevRule : public ::testing::TestWithParam<RuleCase> {};

TEST_P(UdevRule, GrantsTheSeatOnlyTheBoardsOwnHidrawNode)
{
    const RuleCase& c = GetParam();
    const std::set<std::string> granted{"uaccess"};
    EXPECT_EQ(Apply(ParseRules(ReadText(UDEV_RULE_ANY_VENDOR)), c.tree) == granted, c.anyVendor);
    EXPECT_EQ(Apply(ParseRules(ReadText(UDEV_RULE_VENDOR_16C0)), c.tree) == granted, c.vendor);
}

INSTANTIATE_TEST_SUITE_P(
    , UdevRule,
    ::testing::Values(RuleCase{"BoardOfTheVendor", HidrawOn(UsbDevice("16c0", "3650")), true, true},
                      RuleCase{"BoardOfAnotherVendor", HidrawOn(UsbDevice("1209", "3650")), true, false},
                      RuleCase{"OtherDeviceBehindAHubWithTheBoardsIds",
                               HidrawOn(UsbDevice("16c0", "0001"), UsbDevice("16c0", "3650")), false, false},
                      RuleCase{"OtherProduct", HidrawOn(UsbDevice("16c0", "3651")), false, false},
                      RuleCase{"BluetoothHidrawNode", Tree{{"hidraw", "", {}}, {"hid", "", {}}, {"bluetooth", "", {}}},
                               false, false},
                      RuleCase{"TheBoardsUsbDeviceNodeItself", Tree{UsbDevice("16c0", "3650")}, false, false}),
    [](const auto& tp) { return std::string(tp.param.name); });

// The package's maintainer scripts with udevadm and the desktop tools replaced by recorders.
class MaintainerScript : public ::testing::TestWithParam<std::pair<const char*, const char*>> {};

TEST_P(MaintainerScript, ReloadsTheUdevRules)
{
    const auto [script, argument] = GetParam();
    std::string pattern = (std::filesystem::temp_directory_path() / "velmorpe-postrm-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const std::filesystem::path bin = pattern;
    for (const char* tool : {"udevadm", "update-mime-database", "update-desktop-database"}) {
        std::ofstream(bin / tool) << "#!/bin/sh\necho \"" << tool << " $*\" >>'" << (bin / "calls").string() << "'\n";
        std::filesystem::permissions(bin / tool, std::filesystem::perms::owner_all);
    }
    const std::string command =
        "PATH='" + bin.string() + "' /bin/sh '" + VELMORPE_SOURCE_DIR + "/packaging/" + script + "' " + argument;
    const int status = std::system(command.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_NE(ReadText(bin / "calls").find("udevadm control --reload-rules"), std::string::npos)
        << ReadText(bin / "calls");
    std::filesystem::remove_all(bin);
}

INSTANTIATE_TEST_SUITE_P(, MaintainerScript,
                         ::testing::Values(std::pair{"postinst", "configure"}, std::pair{"postrm", "remove"},
                                           std::pair{"postrm", "purge"}));

}  // namespace
}  // namespace vpe::test
