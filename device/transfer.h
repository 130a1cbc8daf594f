// SPDX-License-Identifier: MIT
#pragma once

#include <functional>
#include <string>

#include "core/config_image.h"
#include "device/hid_library.h"

namespace vpe {

// Shows one progress text, then lets pending window events run.
using ProgressSink = std::function<void(const std::string& text)>;
// Lets pending window events run.
using Yield = std::function<void()>;
// Runs on the still open unit at the end of a transfer, before it is closed.
using BeforeClose = std::function<void(DeviceHandle& handle)>;

// "Writing configuration - 11%" for register 10: r * 100 / 94 rounded to nearest.
std::string ProgressText(const char* prefix, int reg);

// The 94 write-register reports of a write, on an open unit, stopping at the first failure.
// `beforeReport(reg)` and `afterReport()` run around each report; the loader passes neither.
DeviceResult WriteRegisters(HidLibrary& lib, DeviceHandle& handle, const ConfigImage& image,
                            const std::function<void(int reg)>& beforeReport = {}, const Yield& afterReport = {});

// The editor's write to unit `unit` of the boards with `productId`: 94 register reports with
// progress, then the closing report. `atEnd` runs
// once the unit was opened, whether the write went through or failed on a report: a board left
// half-written is one to name as well.
DeviceResult WriteDevice(HidLibrary& lib, std::int32_t productId, int unit, const ConfigImage& image,
                         const ProgressSink& progress, const Yield& yield, const BeforeClose& atEnd = {});

// The editor's read of unit `unit` of the boards with `productId`: on Success `image` holds tag 65 and registers 1..93;
// on failure it is left untouched. `afterSuccess` runs only once the read went through.
DeviceResult ReadDevice(HidLibrary& lib, std::int32_t productId, int unit, ConfigImage& image,
                        const ProgressSink& progress, const Yield& yield, const BeforeClose& afterSuccess = {});

}  // namespace vpe
