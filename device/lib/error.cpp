// SPDX-License-Identifier: MIT
#include "device/lib/error.h"

namespace vpe::lib {

const char* ErrorText(std::int32_t error)
{
    switch (static_cast<Error>(error)) {
    case Error::None:
        return "no error";
    case Error::NoBoard:
        return "no board found";
    case Error::NoPermission:
        return "no permission to open the board";
    case Error::Busy:
        return "the board is in use by another handle or program";
    case Error::Unplugged:
        return "the board was unplugged";
    case Error::Timeout:
        return "the board did not answer in time";
    case Error::BadArgument:
        return "bad argument";
    case Error::NotOpen:
        return "the handle holds no open board";
    case Error::Io:
        return "input/output error";
    case Error::NoResources:
        return "out of memory or handles";
    case Error::Simulator:
        return "the simulated board cannot be used";
    }
    return "unknown error";
}

}  // namespace vpe::lib
