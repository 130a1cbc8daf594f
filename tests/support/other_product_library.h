// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

#include "device/hid_library.h"

namespace vpe::test {

// A product id no board of this model carries.
inline constexpr std::int32_t kOtherProductId = 0x1234;

// The simulated boards of a real library as boards of another model would be seen: they
// open under `productId` alone, and an open under any other id finds no board.
class OtherProductLibrary final : public HidLibrary {
public:
    explicit OtherProductLibrary(HidLibrary& inner, std::int32_t productId = kOtherProductId)
        : inner_(inner), productId_(productId)
    {
    }

    std::int32_t Open(std::int32_t productId, DeviceHandle& handle, int unit) override
    {
        refused_ = productId != productId_;
        return refused_ ? VELMORPE_ERROR_NO_BOARD : inner_.Open(kProductId, handle, unit);
    }
    std::int32_t Exchange(DeviceHandle& handle, const Report& report, std::span<std::uint8_t> answer) override
    {
        refused_ = false;
        return inner_.Exchange(handle, report, answer);
    }
    void Close(DeviceHandle& handle) override { inner_.Close(handle); }
    std::optional<std::int32_t> LastError() override
    {
        return refused_ ? std::optional<std::int32_t>(VELMORPE_ERROR_NO_BOARD) : inner_.LastError();
    }

private:
    HidLibrary& inner_;
    std::int32_t productId_;
    bool refused_ = false;
};

}  // namespace vpe::test
