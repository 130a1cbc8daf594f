// SPDX-License-Identifier: MIT
#include <vector>

#include <gtest/gtest.h>

#include "device/lib/handle_table.h"

namespace vpe::lib {
namespace {

class NullUnit final : public OpenUnit {
public:
    Error Exchange(const RawReport&, std::span<std::uint8_t>) override { return Error::None; }
};

TEST(HandleTable, ARecordNamesOnlyTheUnitItWasFilledFor)
{
    HandleTable table;
    DeviceHandle first{};
    auto unit = std::make_shared<NullUnit>();
    ASSERT_TRUE(table.Insert(first, unit));
    EXPECT_EQ(table.Find(first), unit);
    EXPECT_EQ(table.Remove(first), unit);
    EXPECT_EQ(table.Find(first), nullptr);
    EXPECT_EQ(table.Remove(first), nullptr);

    DeviceHandle second{};
    auto other = std::make_shared<NullUnit>();
    ASSERT_TRUE(table.Insert(second, other));
    EXPECT_EQ(table.Find(first), nullptr) << "a stale record must not reach the slot's new unit";
    EXPECT_EQ(table.Find(second), other);
}

TEST(HandleTable, AnyChangedByteMakesTheRecordNameNothing)
{
    HandleTable table;
    DeviceHandle handle{};
    ASSERT_TRUE(table.Insert(handle, std::make_shared<NullUnit>()));
    for (std::size_t i = 0; i < sizeof handle.opaque; ++i) {
        DeviceHandle changed = handle;
        changed.opaque[i] ^= 0x01;
        EXPECT_EQ(table.Find(changed), nullptr) << "byte " << i;
    }
    EXPECT_EQ(table.Find(DeviceHandle{}), nullptr);
}

TEST(HandleTable, FullTableRefusesAndLeavesTheRecordAlone)
{
    HandleTable table;
    std::vector<DeviceHandle> handles(HandleTable::kSlots);
    for (auto& h : handles)
        ASSERT_TRUE(table.Insert(h, std::make_shared<NullUnit>()));
    DeviceHandle extra{};
    EXPECT_FALSE(table.Insert(extra, std::make_shared<NullUnit>()));
    EXPECT_EQ(extra.opaque[0], 0);
    table.Remove(handles[3]);
    EXPECT_TRUE(table.Insert(extra, std::make_shared<NullUnit>()));
    EXPECT_EQ(table.Find(handles[3]), nullptr);
}

TEST(HandleTable, RemovedUnitStaysAliveForAReportStillRunning)
{
    HandleTable table;
    DeviceHandle handle{};
    ASSERT_TRUE(table.Insert(handle, std::make_shared<NullUnit>()));
    const auto inUse = table.Find(handle);
    const std::weak_ptr<OpenUnit> watch = inUse;
    table.Remove(handle);
    EXPECT_FALSE(watch.expired());
}

}  // namespace
}  // namespace vpe::lib
