// SPDX-License-Identifier: MIT
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "core/config_image.h"
#include "support/run_process.h"

// What the tests run inside the kernel lab's guest share: emulated boards as processes of
// their own, the programs under test, and the reports a board must have received.
namespace vpe::lab {

using vpe::test::ProcessOutcome;

// How a board reaches the kernel and frames its reports (the emulator's --transport and --framing).
struct BoardKind {
    const char* transport;
    const char* framing;
    std::vector<std::string> Options() const { return {"--transport", transport, "--framing", framing}; }
    std::string Name() const { return std::string(transport) + "_" + framing; }
};
inline void PrintTo(const BoardKind& kind, std::ostream* os) { *os << kind.Name(); }
extern const std::vector<BoardKind> kEveryBoardKind;

// One emulated board, plugged in on construction and unplugged on destruction.
class LabBoard final {
public:
    explicit LabBoard(const std::vector<std::string>& options);
    ~LabBoard();
    LabBoard(const LabBoard&) = delete;
    LabBoard& operator=(const LabBoard&) = delete;

    // The kernel made the board's nodes; else the test has to stop.
    bool Ready() const { return !node_.empty(); }
    const std::string& Node() const { return node_; }  // the configuration interface's hidraw node
    const std::string& KeyboardNode() const { return keyboard_; }  // empty when it shares Node()
    const std::string& UsbDevice() const { return usb_; }  // sysfs folder; empty for uhid

    // Every report the board has received, one line each ("02 81 00 01 08 00").
    std::vector<std::string> Reports() const;
    void ForgetReports() const;
    // Waits for the board to end by itself, as it does when it unplugs; false after `limit`.
    bool Ended(std::chrono::seconds limit);
    void Unplug();

private:
    pid_t pid_ = -1;
    std::filesystem::path record_;
    std::string node_;
    std::string keyboard_;
    std::string usb_;
};

// A program of the build, run to its end: its exit code and both output streams.
ProcessOutcome RunProgram(const std::string& program, const std::vector<std::string>& args);
// The same as the user nobody, who may not open the boards' nodes.
ProcessOutcome RunProgramAsNobody(const std::string& program, const std::vector<std::string>& args);

// A fresh folder under /tmp for the test's files.
std::filesystem::path TestFolder();

// The sample configuration the tests write, as a file and as the image it holds.
std::vector<std::uint8_t> SampleFileBytes();
ConfigImage SampleImage();
std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& file);
void WriteConfigFile(const std::filesystem::path& file, const ConfigImage& image);

// Report lines: the 94 writes of `image`; reads of registers 1 to 94; one serial query.
std::vector<std::string> WritesOf(const ConfigImage& image);
std::vector<std::string> ReadsOfEveryRegister();
std::vector<std::string> Join(std::initializer_list<std::vector<std::string>> parts);

// The board's serial-number text as velmorpe-tool and the editor show it ("1234" -> "12340").
std::string SerialText(const std::string& serial);

// How a test runs velmorpe-tool (this system's, or the Windows one under wine) and names a file
// for it.
struct ToolRunner {
    std::function<ProcessOutcome(const std::vector<std::string>&)> run;
    std::function<std::string(const std::filesystem::path&)> fileName;
};

// The tool's list, read, write --verify and diff against `board`, which holds the sample file and
// has the serial number 1234, each checked on the board's own record of reports; files in `folder`.
void ListReadWriteWithVerifyAndDiff(const LabBoard& board, const std::filesystem::path& folder, const ToolRunner& tool);

}  // namespace vpe::lab
