// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <memory>

#include "velmorpe/velmorpe.h"

namespace vpe::lib {

// Why a call failed, as VelmorpeLastError tells the caller.
enum class Error : std::int32_t {
    None = VELMORPE_ERROR_NONE,
    NoBoard = VELMORPE_ERROR_NO_BOARD,
    NoPermission = VELMORPE_ERROR_NO_PERMISSION,
    Busy = VELMORPE_ERROR_BUSY,
    Unplugged = VELMORPE_ERROR_UNPLUGGED,
    Timeout = VELMORPE_ERROR_TIMEOUT,
    BadArgument = VELMORPE_ERROR_BAD_ARGUMENT,
    NotOpen = VELMORPE_ERROR_NOT_OPEN,
    Io = VELMORPE_ERROR_IO,
    NoResources = VELMORPE_ERROR_NO_RESOURCES,
    Simulator = VELMORPE_ERROR_SIMULATOR,
};

// The short English text VelmorpeErrorText gives for `error`.
const char* ErrorText(std::int32_t error);

// What an open hands back: the opened thing, or null and why not
// (`return {nullptr, Error::NoBoard};`).
template <class T>
struct Opened {
    std::unique_ptr<T> value;
    Error error = Error::None;
};

}  // namespace vpe::lib
