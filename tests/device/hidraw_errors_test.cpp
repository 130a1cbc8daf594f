// SPDX-License-Identifier: MIT
// Why a hidraw node failed us: the errno of the failed call and what is left of the node.
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "device/lib/linux/hidraw_errors.h"
#include "error_printer.h"

namespace vpe::lib {
namespace {

namespace fs = std::filesystem;

struct ErrnoCase {
    const char* name;
    int error;
    Error expected;
};
void PrintTo(const ErrnoCase& c, std::ostream* os) { *os << c.name; }

class OpenErrno : public ::testing::TestWithParam<ErrnoCase> {};

TEST_P(OpenErrno, GivesTheReason) { EXPECT_EQ(OpenFailure(GetParam().error), GetParam().expected); }

INSTANTIATE_TEST_SUITE_P(, OpenErrno,
                         ::testing::Values(ErrnoCase{"NodeNotOursToOpen", EACCES, Error::NoPermission},
                                           ErrnoCase{"NotPermitted", EPERM, Error::NoPermission},
                                           ErrnoCase{"HeldExclusively", EBUSY, Error::Busy},
                                           ErrnoCase{"NodeRemoved", ENOENT, Error::Unplugged},
                                           ErrnoCase{"DeviceGone", ENODEV, Error::Unplugged},
                                           ErrnoCase{"OutOfDescriptors", EMFILE, Error::NoResources},
                                           ErrnoCase{"AnythingElse", EINVAL, Error::Io}),
                         [](const auto& tp) { return std::string(tp.param.name); });

struct IoCase {
    const char* name;
    int error;
    bool nodeGone;
    Error expected;
};
void PrintTo(const IoCase& c, std::ostream* os) { *os << c.name; }

class IoErrno : public ::testing::TestWithParam<IoCase> {};

TEST_P(IoErrno, GivesTheReason) { EXPECT_EQ(IoFailure(GetParam().error, GetParam().nodeGone), GetParam().expected); }

// EIO is what a read waiting on a board gets when it goes, and what a failing board gives.
INSTANTIATE_TEST_SUITE_P(, IoErrno,
                         ::testing::Values(IoCase{"EioAfterTheNodeWent", EIO, true, Error::Unplugged},
                                           IoCase{"EioWithTheNodeStillThere", EIO, false, Error::Io},
                                           IoCase{"NoDeviceBeforeTheNodeGoes", ENODEV, false, Error::Unplugged},
                                           IoCase{"HangUpWithoutErrno", 0, true, Error::Unplugged},
                                           IoCase{"ErrorWithoutErrno", 0, false, Error::Io},
                                           IoCase{"KernelTimedTheWriteOut", ETIMEDOUT, false, Error::Timeout}),
                         [](const auto& tp) { return std::string(tp.param.name); });

class HidrawNode : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "velmorpe-node-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
    }
    void TearDown() override { fs::remove_all(dir); }

    fs::path dir;
};

TEST_F(HidrawNode, IsGoneWhenRemovedOrTakenByAnotherDevice)
{
    const dev_t null = DeviceOfNode("/dev/null");
    ASSERT_NE(null, 0u);
    EXPECT_FALSE(NodeGone("/dev/null", null));
    EXPECT_TRUE(NodeGone("/dev/null", DeviceOfNode("/dev/zero"))) << "another device under the same name";
    EXPECT_TRUE(NodeGone((dir / "hidraw9").string(), null));
    EXPECT_EQ(DeviceOfNode((dir / "hidraw9").string()), 0u);
}

TEST_F(HidrawNode, ThatDoesNotOpenIsAskedWhy)
{
    EXPECT_EQ(WhyNodeDoesNotOpen((dir / "hidraw9").string()), Error::Unplugged);
    EXPECT_EQ(WhyNodeDoesNotOpen(dir.string()), Error::Io) << "a folder refuses for another reason";
}

// A node this user may not open, as without the udev rule: root may open anything, so the
// check runs as nobody in a child process.
TEST_F(HidrawNode, ThatThisUserMayNotOpenIsNoPermission)
{
    const fs::path node = dir / "hidraw3";
    std::ofstream(node).put('x');
    fs::permissions(node, fs::perms::none);
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        if (geteuid() == 0 && setuid(65534) != 0)
            _exit(100);
        _exit(static_cast<int>(WhyNodeDoesNotOpen(node.string())));
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_NE(WEXITSTATUS(status), 100) << "could not become another user";
    EXPECT_EQ(static_cast<Error>(WEXITSTATUS(status)), Error::NoPermission);
}

}  // namespace
}  // namespace vpe::lib
