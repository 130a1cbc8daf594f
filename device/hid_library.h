// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "velmorpe/velmorpe.h"

namespace vpe {

// Result of every transfer in both programs.
enum class DeviceResult : int { Success = 0, NotFound = 1, IoError = 2 };

inline constexpr std::int32_t kProductId = VELMORPE_PRODUCT_ID;

// The board library as the editor binds it: a bare name, looked for beside the program first.
#ifdef _WIN32
inline constexpr const char* kBoardLibraryFile = "velmorpe.dll";
#else
inline constexpr const char* kBoardLibraryFile = "libvelmorpe.so.1";
#endif
inline constexpr int kMaxUnits = 4;

using Report = std::array<std::uint8_t, VELMORPE_REPORT_SIZE>;

Report WriteRegisterReport(int reg, std::uint8_t value);
Report ReadRegisterReport(int reg);
Report SerialQueryReport();
// Sent once after register 94 by the editor's write: 2 129 0 254 154 0.
Report ClosingReport();

// The calls of the board access library, as the programs use them.
// The loader and tools call the linked library; the editor binds it at run time.
class HidLibrary {
public:
    virtual ~HidLibrary() = default;
    // OpenHidDevice(productId, 6, 6, &handle, unit); 0 = open.
    virtual std::int32_t Open(std::int32_t productId, DeviceHandle& handle, int unit) = 0;
    // Sends `report` and takes the board's answer into `answer` (at least 6 bytes, 33 for a
    // serial query): WriteHidDevice, whose name keeps only the first half. 0 = answered.
    virtual std::int32_t Exchange(DeviceHandle& handle, const Report& report, std::span<std::uint8_t> answer) = 0;
    virtual void Close(DeviceHandle& handle) = 0;
    // Why the last call on this thread failed (a VELMORPE_ERROR_* value), or nothing when
    // the library cannot tell (one older than the reason call). A wrapper passes it on.
    virtual std::optional<std::int32_t> LastError() = 0;
};

// Calls the library this program is linked against.
std::unique_ptr<HidLibrary> MakeLinkedHidLibrary();

// Called with a readable description ("libvelmorpe.so.1: cannot open shared object file",
// "WriteHidDevice not found in ...") when the library or a function cannot be bound.
// It is expected not to return (the editor shows a message and ends).
using BindFailureHandler = std::function<void(const std::string& what)>;

// Binds each function by library file name and function name at its first call and keeps
// the binding. `libraryFile` is looked for as DynamicLibrary::Load says.
std::unique_ptr<HidLibrary> MakeRuntimeHidLibrary(std::string libraryFile, BindFailureHandler onFailure);

}  // namespace vpe
