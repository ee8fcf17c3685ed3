#pragma once

#include "platform/core/geometry.h"

#include <functional>
#include <iosfwd>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace orvane {

class Element;
enum class ReleaseSpeed;
class DriverHooks;

// Runs a driver script against an app (through its driver hooks) on the virtual clock, one command a line:
//   wait S | tap PATH | tap-link PATH ID | slide PATH VALUE | drag PATH DX | swipe PATH DX
//   touch down|up | key NAME | tilt X Y Z W | volume V | network off|on | browser off|on
//   dump [PATH] | dump app | screenshot FILE | quit
// '#' starts a comment. What a command prints goes to `out`, with the debug log. A line that cannot
// be run (an unknown command, bad arguments, no such element, a key without a name, a slider value
// outside its range) is an error, printed with its place: "script.txt:12: no element: PATH".
class ScriptRunner {
public:
    using Arguments = std::vector<std::string>;
    using Command = std::function<void(const Arguments&)>;

    ScriptRunner(DriverHooks& app, std::ostream& out);

    // Adds or replaces a command: components with their own input (the pager, the volume) register here.
    // A command reports an error by throwing: std::invalid_argument for arguments of the wrong
    // form (the message then shows the line), any other std::exception for what it could not do.
    void SetCommand(const std::string& name, Command command);

    // Runs every line; false when a line could not be run (its error is printed, placed as
    // "NAME:NUMBER:").
    bool Run(std::istream& script, const std::string& name = "script");
    // Runs one line; its errors are placed as "driver:".
    bool RunLine(const std::string& line);
    bool QuitRequested() const { return _Quit; }

    // The dump of every element whose path is `path` or lies below it (all when empty).
    std::string Dump(const std::string& path) const;

    // Why a screenshot cannot be written to `file` (it is a folder, its folder is missing or not
    // writable); empty when nothing stands in the way.
    static std::string ScreenshotTargetProblem(const std::string& file);

private:
    bool _RunLine(const std::string& line, const std::string& place);
    void _TapAt(const std::string& path, Element& element, std::optional<Vec2> point);
    void _Tap(const Arguments& args);
    void _TapLink(const Arguments& args);
    void _OutsideVolumeChange(float volume);
    void _Slide(const Arguments& args);
    void _Drag(const Arguments& args);
    void _Swipe(const Arguments& args);
    // A drag of DX units over a scroll view or a pager's area, let go at `speed`.
    void _Pull(const Arguments& args, const char* command, ReleaseSpeed speed);
    void _Dump(const Arguments& args);

    DriverHooks& _App;
    std::ostream& _Out;
    std::map<std::string, Command> _Commands;
    bool _Quit = false;
};

}
