// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "board_model.h"

namespace vpe::lab {

enum class TransportKind { Uhid, Usbip };

struct BoardOptions {
    TransportKind transport = TransportKind::Uhid;
    std::uint16_t vendorId = 0x1209;
    std::uint16_t productId = 0x3650;
    std::string record;  // file that receives one line per report; empty for none
    std::string registersFile;  // a .VPE file whose configuration the board starts with
    BoardSetup setup;
};

struct OptionsError {
    std::string message;
};

// The emulator's command line (without the program name and without --help).
std::variant<BoardOptions, OptionsError> ParseBoardOptions(const std::vector<std::string>& args);

extern const char* const kBoardUsage;

}  // namespace vpe::lab
