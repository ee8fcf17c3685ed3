#pragma once

#include <chrono>
#include <filesystem>
#include <iosfwd>
#include <memory>
#include <string>

namespace orvane {

class Scene;
class Settings;
struct AppFiles;
struct ViewLibrary;

// The program's three runs, once the command line, the files and (for the first two) the scene
// are there.

// The window on the real clock until it is closed; the view library draws it.
int RunWindowMode(Scene& scene, const ViewLibrary& view, int argc, char** argv, std::chrono::steady_clock::time_point processStart);

// A driver script on the virtual clock: headless, or with the view library's offscreen view when
// `view` is given (which adds the "screenshot" command). Ends the scene (reset, so the terminal's
// clock reads it until then) and waits for its file writes. 0 when every line ran.
int RunScriptMode(std::unique_ptr<Scene>& scene, const ViewLibrary* view, std::istream& script, const std::string& scriptName, int argc, char** argv);

// A content snapshot of the configured space (the demo space when none is configured) into `dir`.
int RunSnapshotMode(Settings settings, const AppFiles& files, const std::filesystem::path& dir);

}
