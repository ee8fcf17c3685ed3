/*
 * Turns script lines into calls on the app's driver hooks. Run numbers the lines and passes each
 * to _RunLine, which cuts off the comment, splits the words, looks up the first in the command
 * table and hands the rest to its handler. Handlers throw when a line cannot be run, which
 * _RunLine prints and turns into false; a gesture the app would not take is printed as refused and
 * does not fail the line. Gestures go through the input router, and the clock is advanced here
 * only by the wait command.
 */
#include "driver/script_runner.h"

#include "driver/json_text.h"
#include "platform/core/device.h"
#include "platform/core/frame_loop.h"
#include "platform/core/input_router.h"
#include "platform/core/rich_text.h"
#include "platform/core/ui.h"
#include "platform/core/ui_tree.h"
#include "platform/core/pager.h"
#include "scene/driver_hooks.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <istream>
#include <ostream>
#include <sstream>
#include <stdexcept>
#include <unistd.h>

namespace orvane {

namespace {

// Splits at any run of whitespace and knows no quoting, so an argument cannot contain a space:
// "tap A B" arrives as two arguments and is turned down.
std::vector<std::string> Split(const std::string& line)
{
    std::vector<std::string> words;
    std::istringstream in(line);
    for (std::string word; in >> word;)
        words.push_back(word);
    return words;
}

// True only when the whole word is a number. After false, `value` may already have been changed,
// so callers must not use it then.
bool ParseFloat(const std::string& text, float& value)
{
    try {
        std::size_t used = 0;
        value = std::stof(text, &used);
        // std::stof stops at the first character it cannot use: "0.5s" gives 0.5 with 3 of 4
        // characters used, and is refused here.
        return used == text.size();
    } catch (...) {
        // std::stof throws for text that is no number or is out of range. Caught here, so that the
        // command can report its own usage message instead.
        return false;
    }
}

enum class TapSpot { Centre, AnyReachable };

// Where a finger reaches `element`: its centre, or with AnyReachable the first point of a coarse
// grid over it that a tap reaches (a long label half under the navigation bar); none when no
// point does.
std::optional<Vec2> ReachablePoint(const UiTree& tree, Element& element, TapSpot spot)
{
    if (tree.CheckTap(element).Accepted())
        return element.Rect().WorldRect().Center();
    constexpr int STEPS = 8;
    auto rect = element.Rect().WorldRect();
    // With Centre the condition is false at once, so a covered centre means no point. Otherwise
    // the middles of 64 cells are tried row by row: over a width of 80 starting at x 0, the
    // columns lie at 5, 15 and so on up to 75.
    for (int row = 0; spot == TapSpot::AnyReachable && row < STEPS; ++row)
        for (int column = 0; column < STEPS; ++column) {
            Vec2 point { rect.x + rect.width * (column + 0.5f) / STEPS, rect.y + rect.height * (row + 0.5f) / STEPS };
            // The target must be this very element: a point inside its rectangle may belong to
            // something lying over it.
            if (auto tap = tree.FindTap(point); tap.target == &element && tap.Accepted())
                return point;
        }
    return std::nullopt;
}

}

// The handlers capture `this`, so the runner has to stay where it was made for as long as they can
// be called. The app and the stream are held by reference and must outlive the commands run on
// them.
ScriptRunner::ScriptRunner(DriverHooks& app, std::ostream& out)
    : _App(app)
    , _Out(out)
{
    SetCommand("wait", [this](const Arguments& args) {
        float seconds = 0;
        if (args.size() != 1 || !ParseFloat(args[0], seconds) || seconds < 0)
            throw std::invalid_argument("wait takes a number of seconds");
        _App.Loop().Advance(seconds);
    });
    SetCommand("tap", [this](const Arguments& args) { _Tap(args); });
    SetCommand("tap-link", [this](const Arguments& args) { _TapLink(args); });
    SetCommand("slide", [this](const Arguments& args) { _Slide(args); });
    SetCommand("drag", [this](const Arguments& args) { _Drag(args); });
    SetCommand("swipe", [this](const Arguments& args) { _Swipe(args); });
    // Changes only the touch count the device reports; no press or release is sent to the input
    // router.
    SetCommand("touch", [this](const Arguments& args) {
        if (args.size() != 1 || (args[0] != "down" && args[0] != "up"))
            throw std::invalid_argument("touch takes down or up");
        _App.DeviceServices().SetTouchCount(args[0] == "down" ? 1 : 0);
    });
    SetCommand("key", [this](const Arguments& args) {
        if (args.size() != 1)
            throw std::invalid_argument("key takes a key name");
        if (!Device::IsKeyName(args[0]))
            throw std::invalid_argument("unknown key '" + args[0] + "' (keys: space, escape, back, return, backspace, tab, shift+tab, left, right, up, down, a-z, 0-9)");
        _App.Input().PressKey(args[0]);
    });
    SetCommand("tilt", [this](const Arguments& args) {
        float q[4];
        if (args.size() != 4)
            throw std::invalid_argument("tilt takes X Y Z W");
        // All four numbers are read before the attitude is set, so a bad one leaves the device as
        // it was.
        for (int i = 0; i < 4; ++i)
            if (!ParseFloat(args[i], q[i]))
                throw std::invalid_argument("tilt takes four numbers");
        _App.DeviceServices().SetAttitude({ q[0], q[1], q[2], q[3] });
    });
    SetCommand("network", [this](const Arguments& args) {
        if (args.size() != 1 || (args[0] != "off" && args[0] != "on"))
            throw std::invalid_argument("network takes off or on");
        _App.SetNetworkEnabled(args[0] == "on");
    });
    SetCommand("browser", [this](const Arguments& args) {
        if (args.size() != 1 || (args[0] != "off" && args[0] != "on"))
            throw std::invalid_argument("browser takes off or on");
        if (!_App.SetBrowserAvailable(args[0] == "on"))
            throw std::invalid_argument("only the driver's own browser can be turned off");
    });
    SetCommand("volume", [this](const Arguments& args) {
        float volume = 0;
        // Written as a negated range so that NaN, which std::stof accepts as a number, is refused
        // too.
        if (args.size() != 1 || !ParseFloat(args[0], volume) || !(volume >= 0 && volume <= 1))
            throw std::invalid_argument("volume takes a number from 0 to 1");
        _OutsideVolumeChange(volume);
    });
    // A placeholder for runs without a view; RunScriptMode replaces it when there is one. It
    // throws a runtime_error because the line itself is well formed.
    SetCommand("screenshot", [](const Arguments&) { throw std::runtime_error("screenshot: needs the view (--offscreen)"); });
    SetCommand("dump", [this](const Arguments& args) { _Dump(args); });
    // Only sets the flag: Run looks at it before reading the next line, and nothing here clears it
    // again.
    SetCommand("quit", [this](const Arguments&) { _Quit = true; });
}

void ScriptRunner::SetCommand(const std::string& name, Command command) { _Commands[name] = std::move(command); }

bool ScriptRunner::Run(std::istream& script, const std::string& name)
{
    bool ok = true;
    int number = 0;
    for (std::string line; !_Quit && std::getline(script, line);)
        ok = _RunLine(line, name + ":" + std::to_string(++number)) && ok;
    return ok;
}

bool ScriptRunner::RunLine(const std::string& line) { return _RunLine(line, "driver"); }

bool ScriptRunner::_RunLine(const std::string& line, const std::string& place)
{
    // Without a '#', find gives npos and substr keeps the whole line. The cut comes before the
    // split, so no argument can contain a '#'.
    auto text = line.substr(0, line.find('#'));
    auto words = Split(text);
    if (words.empty())
        return true;
    auto command = _Commands.find(words[0]);
    try {
        // Checked inside the try, so that an unknown command is printed with its place like any
        // other error.
        if (command == _Commands.end())
            throw std::runtime_error("unknown command: " + words[0]);
        command->second(Arguments(words.begin() + 1, words.end()));
    } catch (const std::invalid_argument& error) {
        std::string shown;
        for (auto& word : words)
            shown += (shown.empty() ? "" : " ") + word;
        _Out << place << ": " << shown << ": " << error.what() << std::endl;
        return false;
    } catch (const std::exception& error) {
        _Out << place << ": " << error.what() << std::endl;
        return false;
    }
    _Out.flush();
    return true;
}

// Taps go in as a finger's: a press and a release at `point`, through the input path the window
// uses. A tap that would not reach the element is not sent.
void ScriptRunner::_TapAt(const std::string& path, Element& element, std::optional<Vec2> point)
{
    // A refusal is output, not an error: nothing is thrown, so the script's result stays true. The
    // reason printed is the one CheckTap gives for the element.
    if (!point) {
        _Out << "driver: tap refused: " << path << ": " << _App.Ui().CheckTap(element).reason << "\n";
        return;
    }
    _App.Input().Press(*point);
    _App.Input().Release(*point);
}

void ScriptRunner::_Tap(const Arguments& args)
{
    if (args.size() != 1)
        throw std::invalid_argument("tap takes a path");
    auto* element = _App.Ui().Find(args[0]);
    if (!element)
        throw std::runtime_error("no element: " + args[0]);
    _TapAt(args[0], *element, ReachablePoint(_App.Ui(), *element, TapSpot::Centre));
}

// A tap on a rich-text label with the link ID under the finger, whatever the label's layout: the
// label's link lookup answers ID for the one tap, so its click handler acts on that link.
void ScriptRunner::_TapLink(const Arguments& args)
{
    if (args.size() != 2)
        throw std::invalid_argument("tap-link takes a path and a link identifier");
    auto* element = _App.Ui().Find(args[0]);
    if (!element || !element->GetText())
        throw std::runtime_error("no label: " + args[0]);
    auto& label = *element->GetText();
    // The identifier is checked against the links in the label's own text, since the substituted
    // lookup below would answer with any identifier at all.
    const auto links = RichText::Parse(label.Text()).Links();
    if (std::none_of(links.begin(), links.end(), [&](const RichTextLink& link) { return link.Id == args[1]; }))
        throw std::runtime_error("tap-link: no link " + args[1] + " in " + args[0]);
    auto layout = label.GetLinkLocator();
    // The substitute ignores the point it is given, so any reachable spot on the label will do.
    // The label's own lookup is kept aside and put back after the tap.
    label.SetLinkLocator([id = args[1]](Vec2) { return std::optional<std::string>(id); });
    _TapAt(args[0], *element, ReachablePoint(_App.Ui(), *element, TapSpot::AnyReachable));
    label.SetLinkLocator(std::move(layout));
}

// A finger put down on the slider where its value is VALUE and lifted there.
void ScriptRunner::_Slide(const Arguments& args)
{
    float value = 0;
    if (args.size() != 2 || !ParseFloat(args[1], value))
        throw std::invalid_argument("slide takes a path and a value");
    auto* element = _App.Ui().Find(args[0]);
    if (!element || !element->GetSlider())
        throw std::runtime_error("no slider: " + args[0]);
    // NaN fails this test as well. On a slider from 0 to 1, the value 1.5 is reported as "1.5 is
    // outside the slider's range 0 to 1".
    auto& slider = *element->GetSlider();
    // A slider would clamp the value: a script asking for one outside the range has a mistake.
    if (!(value >= slider.MinValue() && value <= slider.MaxValue()))
        throw std::invalid_argument(
            args[1] + " is outside the slider's range " + JsonNumber(slider.MinValue()) + " to " + JsonNumber(slider.MaxValue()));
    auto point = SliderGeometry::PointFor(slider, element->Rect().WorldRect(), value);
    auto& input = _App.Input();
    input.Press(point);
    // A slider is expected to take the drag on the press alone, without a move. If it did not, the
    // press is cancelled, as a release at the same point would complete a tap.
    if (!input.Dragging()) {
        input.Cancel();
        _Out << "driver: slide refused: " << args[0] << ": " << (element->ActiveInHierarchy() ? "does not take the drag" : "inactive") << "\n";
        return;
    }
    input.Release(point);
}

// A finger pressed at the middle of a scroll view or a swipe pager's area, moved DX units (down
// or, on a pager, sideways) and lifted at rest, so a pager snaps by distance.
void ScriptRunner::_Drag(const Arguments& args) { _Pull(args, "drag", ReleaseSpeed::AtRest); }

// The same move made within one frame and lifted while moving: a flick, so a pager goes on to the
// next page however short the move.
void ScriptRunner::_Swipe(const Arguments& args) { _Pull(args, "swipe", ReleaseSpeed::Measured); }

// Shared by drag and swipe, which differ only in the command name shown in messages and the speed
// passed to the release.
void ScriptRunner::_Pull(const Arguments& args, const char* command, ReleaseSpeed speed)
{
    float delta = 0;
    if (args.size() != 2 || !ParseFloat(args[1], delta))
        throw std::invalid_argument(std::string(command) + " takes a path and a distance");
    auto* element = _App.Ui().Find(args[0]);
    auto& input = _App.Input();
    // A pager's area wins over a scroll view when an element is both. From a centre of (100, 200),
    // a distance of -50 leads to (50, 200) on a pager and to (100, 150) on a scroll view.
    bool sideways = element && input.IsPagerArea(*element);
    if (!element || (!sideways && !element->GetScroll()))
        throw std::runtime_error("no scroll view or pager: " + args[0]);
    auto from = element->Rect().WorldRect().Center();
    Vec2 to { from.x + (sideways ? delta : 0), from.y + (sideways ? 0 : delta) };
    input.Press(from);
    input.Move(to);
    // Asked after the move, unlike in _Slide, because here the movement is what starts the drag.
    // The reasons are tried in order: an inactive element is named as such even when the move was
    // also too short, and a distance of exactly TAP_SLOP still counts as too short.
    if (!input.Dragging()) {
        input.Cancel();
        const char* reason = !element->ActiveInHierarchy() ? "inactive"
            : std::abs(delta) <= InputRouter::TAP_SLOP  ? "too short to be a drag"
                                                        : "does not take the drag";
        _Out << "driver: " << command << " refused: " << args[0] << ": " << reason << "\n";
        return;
    }
    input.Release(to, speed);
}

void ScriptRunner::_Dump(const Arguments& args)
{
    // The word "app" is taken by the app's state, so an element with exactly that path cannot be
    // asked for by this command.
    if (args.size() == 1 && args[0] == "app") {
        _Out << "dump: " << _App.AppStateJson() << "\n";
        return;
    }
    _Out << "dump: " << Dump(args.empty() ? std::string() : args[0]) << "\n";
}

// Builds a JSON array in the order of the tree's paths; when nothing matches, the result is "[]"
// and not an error.
std::string ScriptRunner::Dump(const std::string& path) const
{
    std::string json = "[";
    bool first = true;
    for (auto& [elementPath, element] : _App.Ui().Paths()) {
        // rfind from position 0 is a prefix test. The added "/" or "[" keeps out names that merely
        // begin alike: "Menu/Row" matches "Menu/Row/Label" and "Menu/Row[1]", but not "Menu/Rows".
        bool below = path.empty() || elementPath == path || elementPath.rfind(path + "/", 0) == 0 || elementPath.rfind(path + "[", 0) == 0;
        if (!below)
            continue;
        // An element without a panel still gets the three panel keys, as null, whereas text, value
        // and position are left out when they do not apply.
        auto* panel = element->GetPanel();
        json += first ? "" : ",";
        first = false;
        json += "{\"path\":" + JsonQuote(elementPath);
        json += ",\"active\":" + std::string(element->ActiveSelf() ? "true" : "false");
        json += ",\"activeInHierarchy\":" + std::string(element->ActiveInHierarchy() ? "true" : "false");
        json += ",\"alpha\":" + (panel ? JsonNumber(panel->Alpha()) : std::string("null"));
        json += ",\"interactive\":" + (panel ? std::string(panel->Interactive() ? "true" : "false") : std::string("null"));
        json += ",\"blocksInput\":" + (panel ? std::string(panel->BlocksInput() ? "true" : "false") : std::string("null"));
        if (auto* text = element->GetText())
            json += ",\"text\":" + JsonQuote(text->Text());
        if (auto* slider = element->GetSlider())
            json += ",\"value\":" + JsonNumber(slider->Value());
        if (auto* scroll = element->GetScroll())
            json += ",\"position\":" + JsonNumber(scroll->VerticalNormalizedPosition());
        json += "}";
    }
    return json + "]";
}

std::string ScriptRunner::ScreenshotTargetProblem(const std::string& file)
{
    namespace fs = std::filesystem;
    // With an error code the checks answer false on failure instead of throwing, so an unreadable
    // path comes back as a problem text.
    std::error_code error;
    const fs::path target(file);
    if (fs::is_directory(target, error))
        return file + " is a folder";
    // A bare name such as "shot.png" has no parent path and is checked against the current folder.
    const auto folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    if (!fs::is_directory(folder, error))
        return "the folder " + folder.string() + " does not exist";
    if (::access(folder.c_str(), W_OK) != 0)
        return "cannot write in the folder " + folder.string() + ": " + std::strerror(errno);
    return {};
}

// The volume keys or another program changed the system stream: the process-local volume is told
// so; the sound server is given the change with a report, so that it comes back as theirs would.
void ScriptRunner::_OutsideVolumeChange(float volume)
{
    if (!_App.ChangeVolumeFromOutside(volume))
        throw std::runtime_error("volume: no system volume service in this scene");
}

}
