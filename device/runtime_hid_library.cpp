// SPDX-License-Identifier: MIT
#include <string>
#include <utility>

#include "device/dynamic_library.h"
#include "device/hid_library.h"

namespace vpe {
namespace {

using OpenFn = std::int32_t (*)(std::int32_t, std::int32_t, std::int32_t, DeviceHandle*, std::int32_t);
using ExchangeFn = std::int32_t (*)(DeviceHandle*, const std::uint8_t*, std::uint8_t*);
using CloseFn = std::int32_t (*)(DeviceHandle*);
using LastErrorFn = std::int32_t (*)();

class RuntimeHidLibrary final : public HidLibrary {
public:
    RuntimeHidLibrary(std::string file, BindFailureHandler onFailure)
        : file_(std::move(file)), onFailure_(std::move(onFailure))
    {
    }
    std::int32_t Open(std::int32_t productId, DeviceHandle& handle, int unit) override
    {
        if (!Bind(open_, "OpenHidDevice"))
            return -1;
        return open_(productId, VELMORPE_REPORT_SIZE, VELMORPE_REPORT_SIZE, &handle, unit);
    }
    std::int32_t Exchange(DeviceHandle& handle, const Report& report, std::span<std::uint8_t> answer) override
    {
        if (answer.size() < VELMORPE_REPORT_SIZE || !Bind(exchange_, "WriteHidDevice"))
            return -1;
        return exchange_(&handle, report.data(), answer.data());
    }
    void Close(DeviceHandle& handle) override
    {
        if (Bind(close_, "CloseHidDevice"))
            close_(&handle);
    }
    // Libraries before 1.1 lack the call: their reasons are unknown, which is no failure.
    std::optional<std::int32_t> LastError() override
    {
        if (!lastErrorLooked_ && library_) {
            lastErrorLooked_ = true;
            lastError_ = reinterpret_cast<LastErrorFn>(library_->Symbol("VelmorpeLastError"));
        }
        if (!lastError_)
            return std::nullopt;
        return lastError_();
    }

private:
    bool Load()
    {
        if (library_)
            return true;
        DynamicLibrary::Loaded loaded = DynamicLibrary::Load(file_);
        library_ = std::move(loaded.library);
        if (!library_)
            Fail(loaded.error);
        return library_ != nullptr;
    }

    template <typename Fn>
    bool Bind(Fn& fn, const char* name)
    {
        if (fn)
            return true;
        if (!Load())
            return false;
        fn = reinterpret_cast<Fn>(library_->Symbol(name));
        if (!fn)
            Fail(std::string(name) + " not found in " + file_);
        return fn != nullptr;
    }

    void Fail(const std::string& what)
    {
        if (onFailure_)
            onFailure_(what);
    }

    std::string file_;
    BindFailureHandler onFailure_;
    std::unique_ptr<DynamicLibrary> library_;
    OpenFn open_ = nullptr;
    ExchangeFn exchange_ = nullptr;
    CloseFn close_ = nullptr;
    bool lastErrorLooked_ = false;
    LastErrorFn lastError_ = nullptr;
};

}  // namespace

std::unique_ptr<HidLibrary> MakeRuntimeHidLibrary(std::string libraryFile, BindFailureHandler onFailure)
{
    return std::make_unique<RuntimeHidLibrary>(std::move(libraryFile), std::move(onFailure));
}

}  // namespace vpe
