// SPDX-License-Identifier: MIT
#include "usbip_transport.h"

#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <deque>
#include <fstream>
#include <map>
#include <sstream>

#include "hid_descriptors.h"
#include "hidraw_nodes.h"
#include "usb_device.h"

namespace vpe::lab {
namespace {

// The USB/IP protocol as vhci-hcd speaks it: 48-byte headers of big-endian 32-bit words.
constexpr std::uint32_t kCmdSubmit = 1, kCmdUnlink = 2, kRetSubmit = 3, kRetUnlink = 4;
constexpr std::uint32_t kDirIn = 1;
constexpr std::size_t kHeaderSize = 48;
constexpr std::size_t kMaxTransfer = 4096;
constexpr std::size_t kMaxQueuedInputs = 32;  // what a board keeps while nobody polls it
constexpr std::uint32_t kFullSpeed = 2;
constexpr int kFreePort = 4;  // a vhci port's status when nothing is attached to it
const char* const kVhci = "/sys/devices/platform/vhci_hcd.0";

using Header = std::array<std::uint8_t, kHeaderSize>;

std::uint32_t Word(const Header& h, std::size_t index)
{
    const std::size_t at = 4 * index;
    return (std::uint32_t{h[at]} << 24) | (std::uint32_t{h[at + 1]} << 16) | (std::uint32_t{h[at + 2]} << 8) |
           h[at + 3];
}

void SetWord(Header& h, std::size_t index, std::uint32_t value)
{
    const std::size_t at = 4 * index;
    for (std::size_t i = 0; i < 4; ++i)
        h[at + i] = static_cast<std::uint8_t>(value >> (24 - 8 * i));
}

// Header words: 0 command, 1 seqnum, 2 devid, 3 direction, 4 endpoint, then per command:
// submit: 5 flags, 6 length, 7 start frame, 8 packets, 9 interval, bytes 40..47 setup;
// returned submit: 5 status, 6 actual length; unlink: 5 seqnum to unlink; returned unlink: 5 status.
struct Urb {
    std::uint32_t seqnum = 0;
    std::uint32_t endpoint = 0;
    std::size_t length = 0;
};

// Moves all `size` bytes with `step` (a read or a send): on after a short step and after a
// signal interrupts one; false when a step fails or moves nothing (the peer has gone).
template <typename Byte, typename Step>
bool MoveAll(Byte* data, std::size_t size, Step step)
{
    while (size > 0) {
        const ssize_t n = step(data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

bool ReadAll(int fd, std::uint8_t* data, std::size_t size)
{
    return MoveAll(data, size, [fd](std::uint8_t* at, std::size_t left) { return ::read(fd, at, left); });
}

bool SendAll(int fd, const std::uint8_t* data, std::size_t size)
{
    return MoveAll(data, size,
                   [fd](const std::uint8_t* at, std::size_t left) { return ::send(fd, at, left, MSG_NOSIGNAL); });
}

// Free high-speed ports of the first controller (full-speed devices go there), from its status file.
std::vector<unsigned> FreePorts()
{
    std::ifstream status(std::string(kVhci) + "/status");
    std::vector<unsigned> ports;
    std::string line;
    std::getline(status, line);  // column names
    while (std::getline(status, line)) {
        std::istringstream fields(line);
        std::string hub;
        unsigned port = 0;
        int state = 0;
        if (fields >> hub >> port >> state && hub == "hs" && state == kFreePort)
            ports.push_back(port);
    }
    return ports;
}

class UsbipTransport final : public Transport {
public:
    UsbipTransport(const DeviceIdentity& identity, Framing framing, std::string& error)
        : identity_(identity), framing_(framing), device_(identity.vendorId, identity.productId, identity.uniq, framing)
    {
        int pair[2];
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) {
            error = std::string("cannot make a socket pair: ") + std::strerror(errno);
            return;
        }
        fd_ = pair[0];
        error = Attach(pair[1]);
        ::close(pair[1]);  // the kernel holds its own reference once attached
        if (!error.empty()) {
            ::close(fd_);
            fd_ = -1;
        }
    }
    ~UsbipTransport() override
    {
        if (fd_ >= 0)
            ::close(fd_);  // the kernel sees the connection drop: the device is unplugged
    }
    UsbipTransport(const UsbipTransport&) = delete;
    UsbipTransport& operator=(const UsbipTransport&) = delete;

    bool Valid() const { return fd_ >= 0; }
    std::vector<int> Fds() const override { return {fd_}; }

    bool Service(int, const ReportHandler& board) override
    {
        Header in{};
        if (!ReadAll(fd_, in.data(), in.size()))
            return false;
        switch (Word(in, 0)) {
        case kCmdSubmit:
            return Submit(in, board);
        case kCmdUnlink:
            return Unlink(in);
        default:
            return false;  // not the protocol we know: let go rather than guess
        }
    }

    void Send(const InputReport& report) override
    {
        const std::uint32_t endpoint =
            (report.interface == Interface::Keyboard ? UsbBoardDevice::kKeyboardIn : UsbBoardDevice::kConfigurationIn) &
            0x0f;
        auto& queue = queued_[endpoint];
        if (queue.size() < kMaxQueuedInputs)
            queue.push_back(report.bytes);
        Flush(endpoint);
    }

    std::optional<BoardNodes> Nodes() const override
    {
        return FindBoardNodes(identity_.uniq, ConfigurationDescriptor(framing_), KeyboardDescriptor());
    }

private:
    std::string Attach(int kernelEnd)
    {
        const std::vector<unsigned> ports = FreePorts();
        if (ports.empty())
            return std::string("no free port on ") + kVhci + " (is vhci-hcd loaded?)";
        const unsigned devid = (1u << 16) | (static_cast<unsigned>(::getpid()) & 0xffff);
        std::string failure;
        for (const unsigned port : ports) {  // another board may take a port first
            std::ofstream attach(std::string(kVhci) + "/attach");
            attach << port << ' ' << kernelEnd << ' ' << devid << ' ' << kFullSpeed << std::flush;
            if (attach)
                return "";
            failure = std::string("cannot attach to ") + kVhci + ": " + std::strerror(errno);
        }
        return failure;
    }

    bool Submit(const Header& in, const ReportHandler& board)
    {
        Urb urb{Word(in, 1), Word(in, 4), std::min<std::size_t>(Word(in, 6), kMaxTransfer)};
        const bool toHost = Word(in, 3) == kDirIn;
        Bytes out;
        if (!toHost) {
            out.resize(urb.length);
            if (!ReadAll(fd_, out.data(), out.size()))
                return false;
        }
        if (urb.endpoint == 0) {
            std::array<std::uint8_t, 8> setup{};
            std::copy_n(in.begin() + 40, setup.size(), setup.begin());
            const ControlOutcome outcome = device_.Control(SetupPacket::FromBytes(setup), out);
            if (outcome.outputReport)
                board(*outcome.outputReport);
            const Bytes data(outcome.data.begin(), outcome.data.begin() + static_cast<std::ptrdiff_t>(std::min(
                                                                              outcome.data.size(), urb.length)));
            return Complete(urb.seqnum, outcome.stall ? -EPIPE : 0, toHost ? data : Bytes{},
                            toHost ? data.size() : out.size());
        }
        if (toHost) {
            pending_.push_back(urb);  // answered when the board has something to say
            Flush(urb.endpoint);
            return true;
        }
        if (urb.endpoint == (UsbBoardDevice::kConfigurationOut & 0x0f)) {
            const Reply reply = board(out);
            return Complete(urb.seqnum, reply.refuse ? -EPIPE : 0, {}, out.size());
        }
        return Complete(urb.seqnum, -EPIPE, {}, 0);
    }

    bool Unlink(const Header& in)
    {
        const std::uint32_t target = Word(in, 5);
        const auto it =
            std::find_if(pending_.begin(), pending_.end(), [&](const Urb& u) { return u.seqnum == target; });
        const bool found = it != pending_.end();
        if (found)
            pending_.erase(it);
        Header h{};
        SetWord(h, 0, kRetUnlink);
        SetWord(h, 1, Word(in, 1));
        SetWord(h, 5, static_cast<std::uint32_t>(found ? -ECONNRESET : 0));
        return SendAll(fd_, h.data(), h.size());
    }

    bool Complete(std::uint32_t seqnum, int status, const Bytes& data, std::size_t actual)
    {
        Header h{};
        SetWord(h, 0, kRetSubmit);
        SetWord(h, 1, seqnum);
        SetWord(h, 5, static_cast<std::uint32_t>(status));
        SetWord(h, 6, static_cast<std::uint32_t>(actual));
        return SendAll(fd_, h.data(), h.size()) && SendAll(fd_, data.data(), data.size());
    }

    // Hands queued input reports of `endpoint` to the host's waiting transfers.
    void Flush(std::uint32_t endpoint)
    {
        auto& queue = queued_[endpoint];
        while (!queue.empty()) {
            const auto urb =
                std::find_if(pending_.begin(), pending_.end(), [&](const Urb& u) { return u.endpoint == endpoint; });
            if (urb == pending_.end())
                return;
            Bytes data = queue.front();
            queue.pop_front();
            data.resize(std::min(data.size(), urb->length));
            const std::uint32_t seqnum = urb->seqnum;
            pending_.erase(urb);
            Complete(seqnum, 0, data, data.size());
        }
    }

    DeviceIdentity identity_;
    Framing framing_;
    UsbBoardDevice device_;
    int fd_ = -1;
    std::deque<Urb> pending_;  // the host's transfers waiting for input
    std::map<std::uint32_t, std::deque<Bytes>> queued_;  // input reports waiting for the host, by endpoint
};

}  // namespace

std::unique_ptr<Transport> MakeUsbipTransport(const DeviceIdentity& identity, Framing framing, std::string& error)
{
    auto transport = std::make_unique<UsbipTransport>(identity, framing, error);
    if (!transport->Valid())
        return nullptr;
    return transport;
}

}  // namespace vpe::lab
