// SPDX-License-Identifier: MIT
// The exported calls. Nothing may escape them: no exception, no output.
#include "velmorpe/velmorpe.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <new>

#include "device/lib/error.h"
#include "device/lib/handle_table.h"
#include "device/lib/hid_backend.h"
#include "device/lib/sim/sim_backend.h"

#ifndef VELMORPE_VENDOR_ID
#define VELMORPE_VENDOR_ID 0
#endif

namespace vpe::lib {
namespace {

static_assert(VELMORPE_VENDOR_ID >= 0 && VELMORPE_VENDOR_ID <= 0xffff, "VELMORPE_VENDOR_ID is a 16-bit USB vendor id");

constexpr auto kAnswerTimeout = std::chrono::milliseconds(VELMORPE_ANSWER_TIMEOUT_MS);

// Why this thread's last call failed. Plain data, so no thread pays for its construction.
thread_local Error lastError = Error::None;

// Ends a call: notes why for VelmorpeLastError and gives the call's result.
std::int32_t Result(Error error)
{
    lastError = error;
    return error == Error::None ? VELMORPE_OK : VELMORPE_FAILED;
}

// What a call that threw ends with.
std::int32_t Thrown()
{
    try {
        throw;
    } catch (const std::bad_alloc&) {
        return Result(Error::NoResources);
    } catch (...) {
        return Result(Error::Io);
    }
}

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
    return Immortal<HidBackend>(
        [] { return HidBackend(MakeHidApi(), static_cast<std::uint16_t>(VELMORPE_VENDOR_ID), kAnswerTimeout); });
}

Opened<OpenUnit> OpenUnitOf(std::int32_t productId, int unit)
{
    const char* simulator = std::getenv("VELMORPE_SIMULATOR");
    if (simulator && *simulator) {
        std::error_code error;
        if (!std::filesystem::is_directory(simulator, error))
            return {nullptr, Error::Simulator};  // a simulator was asked for: never fall back to real boards
        return SimBackend(simulator).Open(productId, unit);
    }
    return UsbBoards().Open(productId, unit);
}

}  // namespace
}  // namespace vpe::lib

using namespace vpe::lib;

extern "C" {

VELMORPE_API int32_t OpenHidDevice(int32_t product_id, int32_t input_size, int32_t output_size, DeviceHandle* handle,
                                   int32_t unit)
{
    try {
        if (!handle || input_size != VELMORPE_REPORT_SIZE || output_size != VELMORPE_REPORT_SIZE)
            return Result(Error::BadArgument);
        if (Handles().Find(*handle))
            return Result(Error::BadArgument);  // still open: its close would be lost
        auto opened = OpenUnitOf(product_id, unit);
        if (!opened.value)
            return Result(opened.error == Error::None ? Error::Io : opened.error);
        if (!Handles().Insert(*handle, std::move(opened.value)))
            return Result(Error::NoResources);
        return Result(Error::None);
    } catch (...) {
        return Thrown();
    }
}

VELMORPE_API int32_t WriteHidDevice(DeviceHandle* handle, const uint8_t* report, uint8_t* answer)
{
    try {
        if (!handle || !report || !answer)
            return Result(Error::BadArgument);
        const auto unit = Handles().Find(*handle);
        if (!unit)
            return Result(Error::NotOpen);
        RawReport bytes;
        std::copy_n(report, bytes.size(), bytes.begin());
        return Result(unit->Exchange(bytes, std::span(answer, AnswerSize(bytes))));
    } catch (...) {
        return Thrown();
    }
}

VELMORPE_API int32_t CloseHidDevice(DeviceHandle* handle)
{
    try {
        if (!handle)
            return Result(Error::BadArgument);
        return Result(Handles().Remove(*handle) ? Error::None : Error::NotOpen);
    } catch (...) {
        return Thrown();
    }
}

VELMORPE_API int32_t VelmorpeLastError(void) { return static_cast<int32_t>(lastError); }

VELMORPE_API const char* VelmorpeErrorText(int32_t error) { return ErrorText(error); }

VELMORPE_API int32_t VelmorpeVersion(void) { return VELMORPE_VERSION; }

}  // extern "C"
