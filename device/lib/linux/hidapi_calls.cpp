// SPDX-License-Identifier: MIT
#include <hidapi.h>

#include <cerrno>

#include "device/lib/hid_api.h"
#include "device/lib/linux/hidraw_errors.h"
#include "device/lib/linux/hidraw_sysfs.h"

namespace vpe::lib {
namespace {

class HidapiConnection final : public HidConnection {
public:
    HidapiConnection(hid_device* device, std::string path)
        : device_(device), path_(std::move(path)), node_(DeviceOfNode(path_))
    {
    }
    ~HidapiConnection() override { hid_close(device_); }
    HidapiConnection(const HidapiConnection&) = delete;
    HidapiConnection& operator=(const HidapiConnection&) = delete;

    int Write(std::span<const std::uint8_t> data) override
    {
        errno = 0;
        return Checked(hid_write(device_, data.data(), data.size()));
    }
    int ReadTimeout(std::span<std::uint8_t> data, int milliseconds) override
    {
        errno = 0;
        return Checked(hid_read_timeout(device_, data.data(), data.size(), milliseconds));
    }
    Error Failure() const override { return failure_; }

private:
    // hidapi leaves the failed call's errno behind; it tells nothing after a hang-up.
    int Checked(int result)
    {
        if (result < 0) {
            const int error = errno;
            failure_ = IoFailure(error, NodeGone(path_, node_));
        }
        return result;
    }

    hid_device* device_;
    std::string path_;
    dev_t node_;
    Error failure_ = Error::Io;
};

class Hidapi final : public HidApi {
    // Fills in what hidapi does not tell: which USB device the interface belongs to, which HID
    // device it is, and the reports it takes.
    static void Describe(HidDeviceInfo& info)
    {
        info.usbDevice = UsbDeviceOfHidraw(info.path);
        info.hidDevice = HidDeviceOfHidraw(info.path);
        if (const auto descriptor = ReportDescriptorOfHidraw(info.path))
            info.layout = ParseReportDescriptor(*descriptor);
    }

public:
    bool Init() override { return hid_init() == 0; }

    std::vector<HidDeviceInfo> Enumerate(std::uint16_t productId) override
    {
        std::vector<HidDeviceInfo> found;
        hid_device_info* list = hid_enumerate(0, productId);
        for (const hid_device_info* d = list; d; d = d->next) {
            if (!d->path)
                continue;
            HidDeviceInfo info;
            info.path = d->path;
            info.vendorId = d->vendor_id;
            info.productId = d->product_id;
            info.usagePage = d->usage_page;
            info.interfaceNumber = d->interface_number;
            Describe(info);
            found.push_back(std::move(info));
        }
        hid_free_enumeration(list);
        return found;
    }

    // hidapi says only that the open failed, so the node is asked why.
    Opened<HidConnection> Open(const std::string& path) override
    {
        hid_device* device = hid_open_path(path.c_str());
        if (!device)
            return {nullptr, WhyNodeDoesNotOpen(path)};
        return {std::make_unique<HidapiConnection>(device, path)};
    }
};

}  // namespace

std::unique_ptr<HidApi> MakeHidApi() { return std::make_unique<Hidapi>(); }

}  // namespace vpe::lib
