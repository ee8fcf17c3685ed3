#pragma once

#include <filesystem>

namespace orvane {

// Where the app's own read-only files are: the bundled assets (the concert video, the view's
// pictures) and the demo space. Found from the running binary, so that a copy works wherever it
// is installed and from any working folder:
//   $ORVANE_ASSETS_DIR and $ORVANE_DEMO_DIR, when set;
//   else share/orvane/ beside the binary's folder (an installed copy: bin/orvane, share/orvane/);
//   else the source tree that a build tree names in its marker file, found in the binary's folder
//   or one above it (a binary run from its build tree).
struct AppFiles {
    // The build tree's marker: one line, the source folder it was configured from.
    static constexpr const char* BUILD_TREE_MARKER = "orvane-source-tree";

    std::filesystem::path assets;
    std::filesystem::path demo;

    // The running program's own file; empty when the system does not tell.
    static std::filesystem::path Program();
    // Empty paths when none of the places holds the files.
    static AppFiles Locate();
    // The same search from a given binary (for tests).
    static AppFiles LocateFrom(const std::filesystem::path& binary);
};

}
