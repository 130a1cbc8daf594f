// SPDX-License-Identifier: MIT
// A board whose node this user may not open (a non-root user in the guest, no udev rule).
#include <gtest/gtest.h>

#include <filesystem>

#include "lab_fixture.h"

namespace vpe::lab {
namespace {

namespace fs = std::filesystem;

// The programs, the board library and the sample, copied where the user nobody may read them
// whatever the modes of the folders above the build.
fs::path CopyForNobody()
{
    const fs::path folder = TestFolder();
    fs::permissions(folder, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                fs::perms::others_read | fs::perms::others_exec);
    const fs::path library = fs::path(LOADVPE_PROGRAM).parent_path();
    for (const fs::path& file : {fs::path(LOADVPE_PROGRAM), fs::path(TOOL_PROGRAM), fs::path(EDITOR_PROGRAM),
                                 fs::path(EDITOR_DRIVER), fs::path(SAMPLE_FILE)})
        fs::copy_file(file, folder / file.filename());
    for (const auto& entry : fs::directory_iterator(library))
        if (entry.path().filename().string().starts_with("libvelmorpe.so"))
            fs::copy(entry.path(), folder / entry.path().filename(), fs::copy_options::copy_symlinks);
    return folder;
}

TEST(NoPermission, TheEditorAndToolSaySoWithTheFixAndLoadVpeKeepsItsMessage)
{
    LabBoard board({"--serial", "1234"});
    ASSERT_TRUE(board.Ready());
    const fs::path copy = CopyForNobody();
    const std::string libraries = "LD_LIBRARY_PATH=" + copy.string();
    const auto editor = RunProgramAsNobody(
        "/usr/bin/env", {"-u", "XDG_RUNTIME_DIR", "HOME=/tmp", "QT_QPA_PLATFORM=offscreen", libraries,
                         "LD_PRELOAD=" + (copy / fs::path(EDITOR_DRIVER).filename()).string(),
                         "VELMORPE_LAB_DRIVE=start", (copy / fs::path(EDITOR_PROGRAM).filename()).string()});
    const std::string refused = "A VELMOR-PE board is plugged in, but this user may not open it.";
    EXPECT_NE(editor.out.find("message: " + refused), std::string::npos) << editor.out << editor.err;
    EXPECT_NE(editor.out.find("sudo udevadm control --reload-rules"), std::string::npos) << editor.out;

    const auto tool =
        RunProgramAsNobody("/usr/bin/env", {libraries, (copy / fs::path(TOOL_PROGRAM).filename()).string(), "list"});
    EXPECT_EQ(tool.exitCode, 1);
    EXPECT_NE(tool.err.find("no permission to open board 1\n" + refused), std::string::npos) << tool.out << tool.err;
    EXPECT_NE(tool.err.find("sudo udevadm control --reload-rules"), std::string::npos) << tool.err;

    const auto loader =
        RunProgramAsNobody("/usr/bin/env", {libraries, (copy / fs::path(LOADVPE_PROGRAM).filename()).string(),
                                            (copy / fs::path(SAMPLE_FILE).filename()).string()});
    EXPECT_EQ(loader.exitCode, 1);
    EXPECT_EQ(loader.out, "\nError: Could not find the VELMORPE device\n\n");
    EXPECT_TRUE(board.Reports().empty());
}

}  // namespace
}  // namespace vpe::lab
