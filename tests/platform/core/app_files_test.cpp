/*
 * Lays out an installed prefix, a source tree with its build tree and an unrelated folder, then
 * checks which folders AppFiles finds for a binary in each.
 */
#include "platform/core/app_files.h"
#include "tests/support/test_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace orvane {
namespace {

namespace fs = std::filesystem;

// The app finds its files from where its binary is: an installed copy in share/orvane beside bin/,
// a build tree through its marker naming the source tree; nothing else.
TEST(AppFiles, AreFoundFromTheBinaryInstalledOrInItsBuildTree)
{
    // An ORVANE_DEMO_DIR inherited from the shell would win over the folders made here, so both
    // variables are cleared first.
    unsetenv("ORVANE_ASSETS_DIR");
    unsetenv("ORVANE_DEMO_DIR");
    auto root = TestFolder("app-files-test");
    fs::create_directories(root / "prefix/bin");
    fs::create_directories(root / "prefix/share/orvane/assets");
    fs::create_directories(root / "source/assets");
    fs::create_directories(root / "build/driver");
    fs::create_directories(root / "elsewhere/bin");
    // The line break ends the marker's text and must not become part of the source path.
    std::ofstream(root / "build" / AppFiles::BUILD_TREE_MARKER) << (root / "source").string() << "\n";

    auto installed = AppFiles::LocateFrom(root / "prefix/bin/orvane");
    EXPECT_EQ(installed.assets, root / "prefix/share/orvane/assets");
    // No demo folder was created: its path is derived without requiring that it exists.
    EXPECT_EQ(installed.demo, root / "prefix/share/orvane/demo");
    // The binary sits one folder below the marker, so the search has to go upwards.
    auto built = AppFiles::LocateFrom(root / "build/driver/orvane");
    EXPECT_EQ(built.assets, root / "source/assets");
    EXPECT_EQ(built.demo, root / "source/demo");
    EXPECT_TRUE(AppFiles::LocateFrom(root / "elsewhere/bin/orvane").assets.empty());

    setenv("ORVANE_DEMO_DIR", "/my/demo", 1);
    auto overridden = AppFiles::LocateFrom(root / "prefix/bin/orvane");
    EXPECT_EQ(overridden.assets, root / "prefix/share/orvane/assets");
    EXPECT_EQ(overridden.demo, "/my/demo");
    unsetenv("ORVANE_DEMO_DIR");
}

}
}
