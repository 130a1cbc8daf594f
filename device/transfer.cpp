// SPDX-License-Identifier: MIT
#include "device/transfer.h"

namespace vpe {
namespace {

constexpr const char* kWriting = "Writing configuration - ";
constexpr const char* kReading = "Reading configuration - ";

}  // namespace

std::string ProgressText(const char* prefix, int reg)
{
    // No register 1..94 falls on a half, so rounding half up is as good as any rule.
    const int percent = (reg * 100 + kLastRegister / 2) / kLastRegister;
    return std::string(prefix) + std::to_string(percent) + "%";
}

DeviceResult WriteRegisters(HidLibrary& lib, DeviceHandle& handle, const ConfigImage& image,
                            const std::function<void(int reg)>& beforeReport, const Yield& afterReport)
{
    std::array<std::uint8_t, VELMORPE_REPORT_SIZE> answer{};
    for (int reg = kFirstRegister; reg <= kLastRegister; ++reg) {
        if (beforeReport)
            beforeReport(reg);
        if (lib.Exchange(handle, WriteRegisterReport(reg, RegisterValue(image, reg)), answer) != 0)
            return DeviceResult::IoError;
        if (afterReport)
            afterReport();
    }
    return DeviceResult::Success;
}

DeviceResult WriteDevice(HidLibrary& lib, std::int32_t productId, int unit, const ConfigImage& image,
                         const ProgressSink& progress, const Yield& yield, const BeforeClose& atEnd)
{
    DeviceHandle handle{};
    if (lib.Open(productId, handle, unit) != 0)
        return DeviceResult::NotFound;
    DeviceResult result = WriteRegisters(
        lib, handle, image,
        [&](int reg) {
            progress(ProgressText(kWriting, reg));
            yield();
        },
        yield);
    std::array<std::uint8_t, VELMORPE_REPORT_SIZE> answer{};
    if (result == DeviceResult::Success && lib.Exchange(handle, ClosingReport(), answer) != 0)
        result = DeviceResult::IoError;
    if (atEnd)
        atEnd(handle);
    lib.Close(handle);
    return result;
}

DeviceResult ReadDevice(HidLibrary& lib, std::int32_t productId, int unit, ConfigImage& image,
                        const ProgressSink& progress, const Yield& yield, const BeforeClose& afterSuccess)
{
    DeviceHandle handle{};
    if (lib.Open(productId, handle, unit) != 0)
        return DeviceResult::NotFound;
    ConfigImage read{};
    read[0] = kImageTag;
    DeviceResult result = DeviceResult::Success;
    std::array<std::uint8_t, VELMORPE_REPORT_SIZE> answer{};
    for (int reg = kFirstRegister; reg <= kLastRegister; ++reg) {
        progress(ProgressText(kReading, reg));
        yield();
        answer.fill(0);
        if (lib.Exchange(handle, ReadRegisterReport(reg), answer) != 0) {
            result = DeviceResult::IoError;
            break;
        }
        if (reg < kLastRegister)
            read[static_cast<std::size_t>(reg)] = answer[4];
        yield();
    }
    if (result == DeviceResult::Success && afterSuccess)
        afterSuccess(handle);
    lib.Close(handle);
    if (result == DeviceResult::Success)
        image = read;
    return result;
}

}  // namespace vpe
