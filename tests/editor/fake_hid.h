// SPDX-License-Identifier: MIT
#pragma once

#include <vector>

#include "device/hid_library.h"

// A board library whose opens answer as told; it records every call it receives.
class FakeHid final : public vpe::HidLibrary {
public:
    struct Call {
        enum Kind { Open, Write, Close } kind;
        int unit = 0;
        vpe::Report report{};
    };

    std::int32_t Open(std::int32_t productId, DeviceHandle& handle, int unit) override
    {
        lastProductId = productId;
        calls.push_back({Call::Open, unit, {}});
        const bool ok = unit >= 1 && unit <= static_cast<int>(presentUnits);
        if (ok)
            handle.opaque[0] = static_cast<unsigned char>(unit);
        lastError_ = ok ? VELMORPE_ERROR_NONE : openFailure;
        return ok ? 0 : 1;
    }
    std::int32_t Exchange(DeviceHandle& handle, const vpe::Report& report, std::span<std::uint8_t>) override
    {
        calls.push_back({Call::Write, handle.opaque[0], report});
        return 0;
    }
    void Close(DeviceHandle& handle) override { calls.push_back({Call::Close, handle.opaque[0], {}}); }
    std::optional<std::int32_t> LastError() override { return lastError_; }

    int Count(Call::Kind kind) const
    {
        int n = 0;
        for (const Call& c : calls)
            n += c.kind == kind ? 1 : 0;
        return n;
    }

    unsigned presentUnits = 1;
    // Why an open of a unit that is not present fails; nothing: a library that cannot tell.
    std::optional<std::int32_t> openFailure = VELMORPE_ERROR_NO_BOARD;
    std::int32_t lastProductId = 0;
    std::vector<Call> calls;

private:
    std::optional<std::int32_t> lastError_;
};
