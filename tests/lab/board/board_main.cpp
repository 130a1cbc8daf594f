// SPDX-License-Identifier: MIT
// velmorpe-lab-board: an emulated board plugged into this machine's kernel, for tests.
#include <fcntl.h>
#include <poll.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>

#include "board_model.h"
#include "board_options.h"
#include "core/config_file.h"
#include "support/sim_fixture.h"
#include "uhid_transport.h"
#include "usbip_transport.h"

namespace {

using namespace vpe::lab;
using Clock = std::chrono::steady_clock;

// Each report received, as one line, written at once so that a reader finds every report
// that the board had received before it answered.
class Record final {
public:
    explicit Record(const std::string& path)
        : fd_(path.empty() ? -1 : ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_CLOEXEC, 0644))
    {
    }
    ~Record()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Record(const Record&) = delete;
    Record& operator=(const Record&) = delete;
    bool Failed(const std::string& path) const { return !path.empty() && fd_ < 0; }
    void Add(std::span<const std::uint8_t> report) const
    {
        if (fd_ < 0)
            return;
        const std::string line = vpe::test::ReportLine(report) + "\n";
        [[maybe_unused]] const ssize_t n = ::write(fd_, line.data(), line.size());
    }

private:
    int fd_;
};

bool LoadRegisters(const std::string& path, BoardSetup& setup)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    const std::vector<std::uint8_t> bytes(std::istreambuf_iterator<char>(in), {});
    const vpe::DecodedFile decoded = vpe::DecodeConfigFile(bytes);
    const auto* image = std::get_if<vpe::ConfigImage>(&decoded);
    if (image == nullptr)
        return false;
    for (int r = vpe::kFirstRegister; r < vpe::kLastRegister; ++r)
        setup.registers[static_cast<std::size_t>(r)] = (*image)[static_cast<std::size_t>(r)];
    return true;
}

constexpr auto kNodeTimeout = std::chrono::seconds(20);
constexpr auto kNodePoll = std::chrono::milliseconds(5);

// Serves the board until a signal, its own unplug, or the kernel letting go of it. Prints the
// ready line once the kernel has made the board's nodes; 1 when it does not in time.
int Serve(Transport& transport, BoardModel& board, const Record& record, int signals)
{
    std::multimap<Clock::time_point, InputReport> due;
    bool unplug = false;
    const ReportHandler handle = [&](std::span<const std::uint8_t> report) {
        record.Add(report);
        Reply reply = board.Receive(report);
        unplug = unplug || reply.unplug;
        const auto at = Clock::now() + reply.delay;
        for (InputReport& input : reply.inputs)
            due.emplace(at, std::move(input));
        return reply;
    };
    const auto nodesDeadline = Clock::now() + kNodeTimeout;
    bool ready = false;
    for (;;) {
        if (!ready) {
            if (const auto nodes = transport.Nodes()) {
                std::cout << nodes->ReadyLine() << std::endl;
                ready = true;
            } else if (Clock::now() > nodesDeadline) {
                std::cerr << "velmorpe-lab-board: the kernel made no hidraw node for the board\n";
                return 1;
            }
        }
        std::vector<pollfd> fds{{signals, POLLIN, 0}};
        for (const int fd : transport.Fds())
            fds.push_back({fd, POLLIN, 0});
        auto wait = ready ? std::chrono::milliseconds(-1) : kNodePoll;
        if (!due.empty()) {
            const auto next = std::chrono::ceil<std::chrono::milliseconds>(due.begin()->first - Clock::now());
            const auto untilDue = std::max(std::chrono::milliseconds(0), next);
            wait = wait.count() < 0 ? untilDue : std::min(wait, untilDue);
        }
        if (::poll(fds.data(), fds.size(), static_cast<int>(wait.count())) < 0 && errno != EINTR)
            return 1;
        if (fds[0].revents)
            return 0;
        for (std::size_t i = 1; i < fds.size(); ++i)
            if (fds[i].revents && !transport.Service(fds[i].fd, handle))
                return 0;
        if (unplug)
            return 0;
        for (auto it = due.begin(); it != due.end() && it->first <= Clock::now(); it = due.erase(it))
            transport.Send(it->second);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (std::find(args.begin(), args.end(), "--help") != args.end()) {
        std::cout << kBoardUsage;
        return 0;
    }
    auto parsed = ParseBoardOptions(args);
    if (const auto* error = std::get_if<OptionsError>(&parsed)) {
        std::cerr << "velmorpe-lab-board: " << error->message << '\n';
        return 2;
    }
    BoardOptions& options = std::get<BoardOptions>(parsed);
    if (!options.registersFile.empty() && !LoadRegisters(options.registersFile, options.setup)) {
        std::cerr << "velmorpe-lab-board: --registers: " << options.registersFile << " is not a configuration file\n";
        return 2;
    }
    const Record record(options.record);
    if (record.Failed(options.record)) {
        std::cerr << "velmorpe-lab-board: --record: cannot write " << options.record << '\n';
        return 2;
    }

    sigset_t mask;
    sigemptyset(&mask);
    sigaddset(&mask, SIGTERM);
    sigaddset(&mask, SIGINT);
    sigprocmask(SIG_BLOCK, &mask, nullptr);
    const int signals = signalfd(-1, &mask, SFD_CLOEXEC);

    const DeviceIdentity identity{options.vendorId, options.productId, "velmorpe-lab-" + std::to_string(::getpid())};
    std::string error;
    const std::unique_ptr<Transport> transport = options.transport == TransportKind::Uhid
                                                     ? MakeUhidTransport(identity, options.setup.framing, error)
                                                     : MakeUsbipTransport(identity, options.setup.framing, error);
    if (!transport) {
        std::cerr << "velmorpe-lab-board: " << error << '\n';
        return 1;
    }
    BoardModel board(options.setup);
    return Serve(*transport, board, record, signals);
}
