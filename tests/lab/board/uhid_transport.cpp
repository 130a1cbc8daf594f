// SPDX-License-Identifier: MIT
#include "uhid_transport.h"

#include <fcntl.h>
#include <linux/uhid.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "hid_descriptors.h"
#include "hidraw_nodes.h"

namespace vpe::lab {
namespace {

constexpr std::uint16_t kBusUsb = 0x03;

class UhidDevice final {
public:
    UhidDevice(const DeviceIdentity& identity, const std::string& name, const Bytes& descriptor, std::string& error)
        : fd_(::open("/dev/uhid", O_RDWR | O_CLOEXEC))
    {
        if (fd_ < 0) {
            error = std::string("cannot open /dev/uhid: ") + std::strerror(errno);
            return;
        }
        uhid_event ev{};
        ev.type = UHID_CREATE2;
        auto& c = ev.u.create2;
        std::snprintf(reinterpret_cast<char*>(c.name), sizeof c.name, "%s", name.c_str());
        std::snprintf(reinterpret_cast<char*>(c.uniq), sizeof c.uniq, "%s", identity.uniq.c_str());
        c.rd_size = static_cast<std::uint16_t>(descriptor.size());
        c.bus = kBusUsb;
        c.vendor = identity.vendorId;
        c.product = identity.productId;
        std::copy(descriptor.begin(), descriptor.end(), c.rd_data);
        if (!Write(ev)) {
            error = std::string("cannot create a uhid device: ") + std::strerror(errno);
            ::close(fd_);
            fd_ = -1;
        }
    }
    ~UhidDevice()
    {
        if (fd_ < 0)
            return;
        uhid_event ev{};
        ev.type = UHID_DESTROY;
        Write(ev);
        ::close(fd_);
    }
    UhidDevice(const UhidDevice&) = delete;
    UhidDevice& operator=(const UhidDevice&) = delete;

    int Fd() const { return fd_; }
    bool Valid() const { return fd_ >= 0; }

    bool Write(const uhid_event& ev) const { return ::write(fd_, &ev, sizeof ev) == static_cast<ssize_t>(sizeof ev); }
    void Input(const Bytes& bytes) const
    {
        uhid_event ev{};
        ev.type = UHID_INPUT2;
        ev.u.input2.size = static_cast<std::uint16_t>(std::min<std::size_t>(bytes.size(), UHID_DATA_MAX));
        std::copy_n(bytes.begin(), ev.u.input2.size, ev.u.input2.data);
        Write(ev);
    }

private:
    int fd_;
};

class UhidTransport final : public Transport {
public:
    UhidTransport(const DeviceIdentity& identity, Framing framing, std::string& error)
        : identity_(identity), framing_(framing),
          configuration_(identity, "VELMOR-PE emulated board", ConfigurationDescriptor(framing), error)
    {
        if (configuration_.Valid() && framing == Framing::Unnumbered)
            keyboard_ =
                std::make_unique<UhidDevice>(identity, "VELMOR-PE emulated keyboard", KeyboardDescriptor(), error);
    }
    bool Valid() const { return configuration_.Valid() && (framing_ == Framing::Numbered || keyboard_->Valid()); }

    std::vector<int> Fds() const override
    {
        std::vector<int> fds{configuration_.Fd()};
        if (keyboard_)
            fds.push_back(keyboard_->Fd());
        return fds;
    }

    bool Service(int fd, const ReportHandler& board) override
    {
        uhid_event ev{};
        const ssize_t n = ::read(fd, &ev, sizeof ev);
        if (n <= 0)
            return n < 0 && errno == EINTR;
        switch (ev.type) {
        case UHID_OUTPUT:
            if (fd == configuration_.Fd())
                board(OutputReport(ev.u.output.data, ev.u.output.size));
            break;
        case UHID_GET_REPORT: {
            // Nothing to tell; answering at once keeps the kernel from waiting for us.
            uhid_event reply{};
            reply.type = UHID_GET_REPORT_REPLY;
            reply.u.get_report_reply.id = ev.u.get_report.id;
            reply.u.get_report_reply.err = EIO;
            Device(fd).Write(reply);
            break;
        }
        case UHID_SET_REPORT: {
            uhid_event reply{};
            reply.type = UHID_SET_REPORT_REPLY;
            reply.u.set_report_reply.id = ev.u.set_report.id;
            reply.u.set_report_reply.err = EIO;
            Device(fd).Write(reply);
            break;
        }
        default:
            break;  // start, stop, open, close: nothing to do
        }
        return true;
    }

    void Send(const InputReport& report) override
    {
        if (report.interface == Interface::Keyboard && keyboard_)
            keyboard_->Input(report.bytes);
        else
            configuration_.Input(report.bytes);
    }

    std::optional<BoardNodes> Nodes() const override
    {
        const std::optional<Bytes> keyboard =
            framing_ == Framing::Unnumbered ? std::optional<Bytes>(KeyboardDescriptor()) : std::nullopt;
        return FindBoardNodes(identity_.uniq, ConfigurationDescriptor(framing_), keyboard);
    }

private:
    const UhidDevice& Device(int fd) const { return keyboard_ && fd == keyboard_->Fd() ? *keyboard_ : configuration_; }

    // hidraw hands a report without id over with the 0 that stands for "no id" in front;
    // over USB the kernel drops it, so it is dropped here too.
    std::span<const std::uint8_t> OutputReport(const std::uint8_t* data, std::size_t size) const
    {
        std::span<const std::uint8_t> report(data, std::min<std::size_t>(size, UHID_DATA_MAX));
        if (framing_ == Framing::Unnumbered && !report.empty() && report[0] == 0)
            report = report.subspan(1);
        return report;
    }

    DeviceIdentity identity_;
    Framing framing_;
    UhidDevice configuration_;
    std::unique_ptr<UhidDevice> keyboard_;
};

}  // namespace

std::unique_ptr<Transport> MakeUhidTransport(const DeviceIdentity& identity, Framing framing, std::string& error)
{
    auto transport = std::make_unique<UhidTransport>(identity, framing, error);
    if (!transport->Valid())
        return nullptr;
    return transport;
}

}  // namespace vpe::lab
