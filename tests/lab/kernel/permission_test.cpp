// SPDX-License-Identifier: MIT
// A board whose node this user may not open (a non-root user in the guest, no udev rule).
#include <gtest/gtest.h>

#include "lab_fixture.h"

namespace vpe::lab {
namespace {

TEST(NoPermission, TheEditorSaysSoWithTheFixAndLoadVpeKeepsItsMessage)
{
    LabBoard board({"--serial", "1234"});
    ASSERT_TRUE(board.Ready());
    const auto editor = RunProgramAsNobody("/usr/bin/env", {"-u", "XDG_RUNTIME_DIR", "HOME=/tmp", "QT_QPA_PLATFORM=offscreen",
                                                            "LD_PRELOAD=" EDITOR_DRIVER, "VELMORPE_LAB_DRIVE=start",
                                                            EDITOR_PROGRAM});
    EXPECT_NE(editor.out.find("message: A VELMOR-PE is plugged in at " + board.Node() + ", but this user may not open it."),
              std::string::npos)
        << editor.out << editor.err;
    EXPECT_NE(editor.out.find("sudo udevadm control --reload-rules"), std::string::npos) << editor.out;

    const auto loader = RunProgramAsNobody(LOADVPE_PROGRAM, {SAMPLE_FILE});
    EXPECT_EQ(loader.exitCode, 1);
    EXPECT_EQ(loader.out, "\nError: Could not find the VELMORPE device\n\n");
    EXPECT_TRUE(board.Reports().empty());
}

}  // namespace
}  // namespace vpe::lab
