// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>

#include "device/lib/open_unit.h"
#include "velmorpe/velmorpe.h"

namespace vpe::lib {

// The open units of this process, named by the callers' DeviceHandle records. A record
// carries a slot, a generation and a check word, so a zeroed, stale or scribbled record
// names no unit instead of someone else's.
class HandleTable final {
public:
    static constexpr std::size_t kSlots = 16;

    // Stores `unit` and fills `handle`; false (and `handle` untouched) when full.
    bool Insert(DeviceHandle& handle, std::shared_ptr<OpenUnit> unit);
    // The unit `handle` names, or null.
    std::shared_ptr<OpenUnit> Find(const DeviceHandle& handle) const;
    // Forgets the unit `handle` names and hands it over, or null. The unit closes when the
    // last user (a report still running on another thread) lets go of it.
    std::shared_ptr<OpenUnit> Remove(const DeviceHandle& handle);

private:
    struct Slot {
        std::uint32_t generation = 0;
        std::shared_ptr<OpenUnit> unit;
    };
    // Slot index the record names, when it names a live one; caller holds mutex_.
    const Slot* Lookup(const DeviceHandle& handle, std::size_t& index) const;

    mutable std::mutex mutex_;
    std::array<Slot, kSlots> slots_{};
    std::uint32_t nextGeneration_ = 1;
};

}  // namespace vpe::lib
