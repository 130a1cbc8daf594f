// SPDX-License-Identifier: MIT
#pragma once

#include <filesystem>

#include "device/lib/open_unit.h"

namespace vpe::lib {

// Boards served from a directory instead of USB: unit n is unit<n>.json there, every open,
// report and close is appended to unit<n>.log, and unit<n>.lock holds the unit from open
// to close against other handles and processes.
class SimBackend final : public Backend {
public:
    explicit SimBackend(std::filesystem::path dir) : dir_(std::move(dir)) {}
    Opened<OpenUnit> Open(std::int32_t productId, int unit) override;

private:
    std::filesystem::path dir_;
};

}  // namespace vpe::lib
