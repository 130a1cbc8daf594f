// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <vector>

#include "device/hid_library.h"

namespace vpe::test {

// Passes every call on to a real library and notes it, so that tests see the failed
// opens too, which a simulated board cannot log.
class RecordingLibrary final : public HidLibrary {
public:
    explicit RecordingLibrary(HidLibrary& inner) : inner_(inner) {}

    std::int32_t Open(std::int32_t productId, DeviceHandle& handle, int unit) override
    {
        const std::int32_t result = inner_.Open(productId, handle, unit);
        calls.push_back("open " + std::to_string(unit) + (result == 0 ? "" : " fail"));
        if (result == 0)
            openUnit_ = unit;
        return result;
    }
    std::int32_t Exchange(DeviceHandle& handle, const Report& report, std::span<std::uint8_t> answer) override
    {
        const std::int32_t result = inner_.Exchange(handle, report, answer);
        calls.push_back("write " + std::to_string(openUnit_) + (result == 0 ? "" : " fail"));
        return result;
    }
    std::optional<std::int32_t> LastError() override { return inner_.LastError(); }
    void Close(DeviceHandle& handle) override
    {
        inner_.Close(handle);
        calls.push_back("close " + std::to_string(openUnit_));
        openUnit_ = 0;
    }

    // "open 2", "open 3 fail", "write 2", "close 2", ... in call order.
    std::vector<std::string> calls;

private:
    HidLibrary& inner_;
    int openUnit_ = 0;
};

}  // namespace vpe::test
