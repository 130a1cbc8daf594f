// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "device/dynamic_library.h"
#include "device/hid_library.h"
#include "support/sim_fixture.h"

namespace vpe {
namespace {

using test::SimBoard;
using test::SimDir;

class RuntimeBinding : public ::testing::Test {
protected:
    void SetUp() override { sim.Activate(); }

    std::unique_ptr<HidLibrary> Bind(const std::string& file)
    {
        return MakeRuntimeHidLibrary(file, [this](const std::string& what) { failures.push_back(what); });
    }

    SimDir sim;
    std::vector<std::string> failures;
};

TEST_F(RuntimeBinding, BindsTheRealLibraryByPath)
{
    sim.WriteBoard(1, SimBoard::WithSerial("1234"));
    const auto lib = Bind(VELMORPE_LIBRARY_FILE);
    DeviceHandle handle{};
    ASSERT_EQ(lib->Open(kProductId, handle, 1), 0);
    std::array<std::uint8_t, VELMORPE_SERIAL_ANSWER_SIZE> answer{};
    EXPECT_EQ(lib->Exchange(handle, SerialQueryReport(), answer), 0);
    lib->Close(handle);
    EXPECT_EQ(lib->LastError(), VELMORPE_ERROR_NONE);
    EXPECT_NE(lib->Open(kProductId, handle, 2), 0) << "no board at unit 2";
    EXPECT_EQ(lib->LastError(), VELMORPE_ERROR_NO_BOARD);

    EXPECT_EQ(std::string(answer.begin(), answer.begin() + 4), "1234");
    EXPECT_TRUE(failures.empty());
    EXPECT_EQ(sim.LogLines(1), (std::vector<std::string>{"open", "02 84 00 00 00 00", "close"}));
}

TEST(LibraryFile, ExportsEveryCallOfTheHeader)
{
    const DynamicLibrary::Loaded loaded = DynamicLibrary::Load(VELMORPE_LIBRARY_FILE);
    ASSERT_NE(loaded.library, nullptr) << loaded.error;
    for (const char* name : {"OpenHidDevice", "WriteHidDevice", "CloseHidDevice", "VelmorpeLastError",
                             "VelmorpeErrorText", "VelmorpeVersion"})
        EXPECT_NE(loaded.library->Symbol(name), nullptr) << name;
}

TEST_F(RuntimeBinding, MissingLibraryFailsAtTheFirstCallNamingTheFile)
{
    const auto lib = Bind("/nonexistent/libnowhere-velmorpe.so.1");
    EXPECT_TRUE(failures.empty()) << "nothing is bound before the first call";
    DeviceHandle handle{};
    EXPECT_NE(lib->Open(kProductId, handle, 1), 0);
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_NE(failures[0].find("libnowhere-velmorpe.so.1"), std::string::npos) << failures[0];
}

TEST_F(RuntimeBinding, MissingFunctionFailsAtItsFirstCallNamingIt)
{
    const auto lib = Bind(PARTIAL_LIBRARY_FILE);
    DeviceHandle handle{};
    EXPECT_EQ(lib->Open(kProductId, handle, 1), 0);
    EXPECT_TRUE(failures.empty()) << "functions that exist bind without complaint";

    std::array<std::uint8_t, VELMORPE_REPORT_SIZE> answer{};
    EXPECT_NE(lib->Exchange(handle, WriteRegisterReport(1, 8), answer), 0);
    lib->Close(handle);
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_NE(failures[0].find("WriteHidDevice"), std::string::npos) << failures[0];
}

TEST_F(RuntimeBinding, OlderLibraryWithoutTheReasonCallWorksAndTellsNoReason)
{
    const auto lib = Bind(THREE_CALL_LIBRARY_FILE);
    DeviceHandle handle{};
    EXPECT_NE(lib->Open(kProductId, handle, 2), 0);
    EXPECT_EQ(lib->LastError(), std::nullopt);
    ASSERT_EQ(lib->Open(kProductId, handle, 1), 0);
    std::array<std::uint8_t, VELMORPE_REPORT_SIZE> answer{};
    EXPECT_EQ(lib->Exchange(handle, ReadRegisterReport(1), answer), 0);
    lib->Close(handle);
    EXPECT_EQ(lib->LastError(), std::nullopt);
    EXPECT_TRUE(failures.empty()) << "a missing reason call is no failure: " << failures.front();
}

TEST(LinkedLibrary, TellsWhyTheLastCallFailed)
{
    SimDir sim;
    sim.Activate();
    sim.WriteBoard(1, SimBoard::WithSerial("1234"));
    const auto lib = MakeLinkedHidLibrary();
    DeviceHandle handle{};
    EXPECT_NE(lib->Open(kProductId, handle, 3), 0);
    EXPECT_EQ(lib->LastError(), VELMORPE_ERROR_NO_BOARD);
    ASSERT_EQ(lib->Open(kProductId, handle, 1), 0);
    EXPECT_EQ(lib->LastError(), VELMORPE_ERROR_NONE);
    lib->Close(handle);
}

// A library that only the current folder holds, as one planted there by someone else would be,
// is not bound by its bare name.
TEST_F(RuntimeBinding, ABareNameIsNotLookedForInTheCurrentFolder)
{
    const std::filesystem::path library(PARTIAL_LIBRARY_FILE);
    const std::filesystem::path planted = sim.Path() / ("planted-" + library.filename().string());
    std::filesystem::copy_file(library, planted);
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(sim.Path());
    const auto lib = Bind(planted.filename().string());
    DeviceHandle handle{};
    const std::int32_t opened = lib->Open(kProductId, handle, 1);
    std::filesystem::current_path(previous);

    EXPECT_NE(opened, 0);
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_NE(failures[0].find(planted.filename().string()), std::string::npos) << failures[0];
}

}  // namespace
}  // namespace vpe
