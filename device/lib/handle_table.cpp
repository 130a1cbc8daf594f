// SPDX-License-Identifier: MIT
#include "device/lib/handle_table.h"

#include <cstring>
#include <utility>

namespace vpe::lib {
namespace {

constexpr std::uint32_t kMagic = 0x31455056;  // "VPE1"

struct Record {
    std::uint32_t magic;
    std::uint32_t slot;
    std::uint32_t generation;
    std::uint32_t check;
    std::uint32_t zero;
};
static_assert(sizeof(Record) == sizeof(DeviceHandle));

constexpr std::uint32_t Check(std::uint32_t slot, std::uint32_t generation)
{
    return ~(kMagic ^ (slot * 0x9e3779b9u) ^ generation);
}

Record Read(const DeviceHandle& handle)
{
    Record record;
    std::memcpy(&record, handle.opaque, sizeof record);
    return record;
}

}  // namespace

const HandleTable::Slot* HandleTable::Lookup(const DeviceHandle& handle, std::size_t& index) const
{
    const Record r = Read(handle);
    if (r.magic != kMagic || r.zero != 0 || r.slot >= kSlots || r.check != Check(r.slot, r.generation))
        return nullptr;
    const Slot& slot = slots_[r.slot];
    if (!slot.unit || slot.generation != r.generation)
        return nullptr;
    index = r.slot;
    return &slot;
}

bool HandleTable::Insert(DeviceHandle& handle, std::shared_ptr<OpenUnit> unit)
{
    const std::lock_guard lock(mutex_);
    for (std::uint32_t i = 0; i < kSlots; ++i) {
        Slot& slot = slots_[i];
        if (slot.unit)
            continue;
        slot.generation = nextGeneration_++;
        if (nextGeneration_ == 0)
            nextGeneration_ = 1;
        slot.unit = std::move(unit);
        const Record record{kMagic, i, slot.generation, Check(i, slot.generation), 0};
        std::memcpy(handle.opaque, &record, sizeof record);
        return true;
    }
    return false;
}

std::shared_ptr<OpenUnit> HandleTable::Find(const DeviceHandle& handle) const
{
    const std::lock_guard lock(mutex_);
    std::size_t index = 0;
    const Slot* slot = Lookup(handle, index);
    return slot ? slot->unit : nullptr;
}

std::shared_ptr<OpenUnit> HandleTable::Remove(const DeviceHandle& handle)
{
    const std::lock_guard lock(mutex_);
    std::size_t index = 0;
    if (!Lookup(handle, index))
        return nullptr;
    return std::exchange(slots_[index].unit, nullptr);
}

}  // namespace vpe::lib
