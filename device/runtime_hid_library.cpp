// SPDX-License-Identifier: MIT
#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <string>
#include <utility>

#include "device/hid_library.h"

namespace vpe {
namespace {

using OpenFn = std::int32_t (*)(std::int32_t, std::int32_t, std::int32_t, DeviceHandle*, std::int32_t);
using WriteFn = std::int32_t (*)(DeviceHandle*, const std::uint8_t*, std::uint8_t*);
using CloseFn = std::int32_t (*)(DeviceHandle*);
using LastErrorFn = std::int32_t (*)();

// Directory of the running program, so that a build tree or an install prefix finds
// the library that was built or installed beside the program first.
std::string ProgramDirectory()
{
    char path[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0)
        return {};
    std::string dir(path, static_cast<std::size_t>(n));
    const auto slash = dir.rfind('/');
    return slash == std::string::npos ? std::string{} : dir.substr(0, slash);
}

class RuntimeHidLibrary final : public HidLibrary {
public:
    RuntimeHidLibrary(std::string file, BindFailureHandler onFailure)
        : file_(std::move(file)), onFailure_(std::move(onFailure))
    {
    }
    ~RuntimeHidLibrary() override
    {
        if (handle_)
            dlclose(handle_);
    }
    RuntimeHidLibrary(const RuntimeHidLibrary&) = delete;
    RuntimeHidLibrary& operator=(const RuntimeHidLibrary&) = delete;

    std::int32_t Open(std::int32_t productId, DeviceHandle& handle, int unit) override
    {
        if (!Bind(open_, "OpenHidDevice"))
            return -1;
        return open_(productId, VELMORPE_REPORT_SIZE, VELMORPE_REPORT_SIZE, &handle, unit);
    }
    std::int32_t Write(DeviceHandle& handle, const Report& report, std::span<std::uint8_t> answer) override
    {
        if (answer.size() < VELMORPE_REPORT_SIZE || !Bind(write_, "WriteHidDevice"))
            return -1;
        return write_(&handle, report.data(), answer.data());
    }
    void Close(DeviceHandle& handle) override
    {
        if (Bind(close_, "CloseHidDevice"))
            close_(&handle);
    }
    // Libraries before 1.1 lack the call: their reasons are unknown, which is no failure.
    std::optional<std::int32_t> LastError() override
    {
        if (!lastErrorLooked_ && handle_) {
            lastErrorLooked_ = true;
            lastError_ = reinterpret_cast<LastErrorFn>(dlsym(handle_, "VelmorpeLastError"));
        }
        if (!lastError_)
            return std::nullopt;
        return lastError_();
    }

private:
    bool Load()
    {
        if (handle_)
            return true;
        std::string firstError;
        if (file_.find('/') == std::string::npos) {
            const std::string dir = ProgramDirectory();
            for (const std::string& candidate : {dir + "/" + file_, dir + "/../lib/" + file_}) {
                if (dir.empty())
                    break;
                handle_ = dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL);
                if (handle_)
                    return true;
            }
        }
        handle_ = dlopen(file_.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (handle_)
            return true;
        const char* error = dlerror();
        Fail(error ? std::string(error) : file_ + ": cannot be loaded");
        return false;
    }

    template <typename Fn>
    bool Bind(Fn& fn, const char* name)
    {
        if (fn)
            return true;
        if (!Load())
            return false;
        fn = reinterpret_cast<Fn>(dlsym(handle_, name));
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
    void* handle_ = nullptr;
    OpenFn open_ = nullptr;
    WriteFn write_ = nullptr;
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
