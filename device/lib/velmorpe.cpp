// SPDX-License-Identifier: MIT
// The three exported calls. Nothing may escape them: no exception, no output.
#include "velmorpe/velmorpe.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <new>

#include "device/lib/handle_table.h"
#include "device/lib/hid_backend.h"
#include "device/lib/sim/sim_backend.h"

#ifndef VELMORPE_VENDOR_ID
#define VELMORPE_VENDOR_ID 0
#endif

namespace vpe::lib {
namespace {

static_assert(VELMORPE_VENDOR_ID >= 0 && VELMORPE_VENDOR_ID <= 0xffff, "VELMORPE_VENDOR_ID is a 16-bit USB vendor id");

constexpr std::int32_t kFailure = 1;
constexpr auto kAnswerTimeout = std::chrono::milliseconds(1000);

// Built on first use and never destroyed: a program that exits with a unit still open
// must not have it closed (and a "close" logged) on its behalf by static destructors.
template <class T, class Make>
T& Immortal(Make make)
{
    alignas(T) static unsigned char storage[sizeof(T)];
    static T* const object = new (storage) T(make());
    return *object;
}

HandleTable& Handles()
{
    return Immortal<HandleTable>([] { return HandleTable(); });
}

HidBackend& UsbBoards()
{
    return Immortal<HidBackend>([] {
        return HidBackend(MakeHidApi(), static_cast<std::uint16_t>(VELMORPE_VENDOR_ID), kAnswerTimeout);
    });
}

std::unique_ptr<OpenUnit> OpenUnitOf(std::int32_t productId, int unit)
{
    const char* simulator = std::getenv("VELMORPE_SIMULATOR");
    if (simulator && *simulator) {
        std::error_code error;
        if (!std::filesystem::is_directory(simulator, error))
            return nullptr;  // a simulator was asked for: never fall back to real boards
        return SimBackend(simulator).Open(productId, unit);
    }
    return UsbBoards().Open(productId, unit);
}

}  // namespace
}  // namespace vpe::lib

using namespace vpe::lib;

extern "C" {

VELMORPE_API int32_t OpenHidDevice(int32_t product_id, int32_t input_size, int32_t output_size,
                                   DeviceHandle* handle, int32_t unit)
{
    try {
        if (!handle || input_size != VELMORPE_REPORT_SIZE || output_size != VELMORPE_REPORT_SIZE)
            return kFailure;
        if (Handles().Find(*handle))
            return kFailure;  // still open: its close would be lost
        auto opened = OpenUnitOf(product_id, unit);
        if (!opened || !Handles().Insert(*handle, std::move(opened)))
            return kFailure;
        return 0;
    } catch (...) {
        return kFailure;
    }
}

VELMORPE_API int32_t WriteHidDevice(DeviceHandle* handle, const uint8_t* report, uint8_t* answer)
{
    try {
        if (!handle || !report || !answer)
            return kFailure;
        const auto unit = Handles().Find(*handle);
        if (!unit)
            return kFailure;
        RawReport bytes;
        std::copy_n(report, bytes.size(), bytes.begin());
        return unit->Exchange(bytes, std::span(answer, AnswerSize(bytes))) ? 0 : kFailure;
    } catch (...) {
        return kFailure;
    }
}

VELMORPE_API int32_t CloseHidDevice(DeviceHandle* handle)
{
    try {
        if (!handle)
            return kFailure;
        return Handles().Remove(*handle) ? 0 : kFailure;
    } catch (...) {
        return kFailure;
    }
}

}  // extern "C"
