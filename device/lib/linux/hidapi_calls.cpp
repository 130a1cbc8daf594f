// SPDX-License-Identifier: MIT
#include <hidapi.h>

#include "device/lib/hid_api.h"
#if defined(__linux__)
#include "device/lib/linux/hidraw_sysfs.h"
#endif

namespace vpe::lib {
namespace {

class HidapiConnection final : public HidConnection {
public:
    explicit HidapiConnection(hid_device* device) : device_(device) {}
    ~HidapiConnection() override { hid_close(device_); }
    HidapiConnection(const HidapiConnection&) = delete;
    HidapiConnection& operator=(const HidapiConnection&) = delete;

    int Write(std::span<const std::uint8_t> data) override
    {
        return hid_write(device_, data.data(), data.size());
    }
    int ReadTimeout(std::span<std::uint8_t> data, int milliseconds) override
    {
        return hid_read_timeout(device_, data.data(), data.size(), milliseconds);
    }

private:
    hid_device* device_;
};

class Hidapi final : public HidApi {
    // Fills in what hidapi does not tell: which USB device the interface belongs to, which HID
    // device it is, and the reports it takes.
    static void Describe(HidDeviceInfo& info)
    {
#if defined(__linux__)
        info.usbDevice = UsbDeviceOfHidraw(info.path);
        info.hidDevice = HidDeviceOfHidraw(info.path);
        if (const auto descriptor = ReportDescriptorOfHidraw(info.path))
            info.layout = ParseReportDescriptor(*descriptor);
#else
        (void)info;
#endif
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

    std::unique_ptr<HidConnection> Open(const std::string& path) override
    {
        hid_device* device = hid_open_path(path.c_str());
        if (!device)
            return nullptr;
        return std::make_unique<HidapiConnection>(device);
    }
};

}  // namespace

std::unique_ptr<HidApi> MakeHidApi() { return std::make_unique<Hidapi>(); }

}  // namespace vpe::lib
