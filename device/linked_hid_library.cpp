// SPDX-License-Identifier: MIT
#include "device/hid_library.h"

namespace vpe {
namespace {

class LinkedHidLibrary final : public HidLibrary {
public:
    std::int32_t Open(std::int32_t productId, DeviceHandle& handle, int unit) override
    {
        return OpenHidDevice(productId, VELMORPE_REPORT_SIZE, VELMORPE_REPORT_SIZE, &handle, unit);
    }
    std::int32_t Exchange(DeviceHandle& handle, const Report& report, std::span<std::uint8_t> answer) override
    {
        if (answer.size() < VELMORPE_REPORT_SIZE)
            return -1;
        return WriteHidDevice(&handle, report.data(), answer.data());
    }
    void Close(DeviceHandle& handle) override { CloseHidDevice(&handle); }
    std::optional<std::int32_t> LastError() override { return VelmorpeLastError(); }
};

}  // namespace

std::unique_ptr<HidLibrary> MakeLinkedHidLibrary() { return std::make_unique<LinkedHidLibrary>(); }

}  // namespace vpe
