/*
 * Walks the app at random from a seed and reports what it did, which rules were broken and how
 * memory moved. Each step becomes a driver script line that goes through _Do, which hashes it,
 * writes it to the optional script and runs it, so a walk can be compared with another or
 * replayed. After each action the walk notes the app's state, samples memory at minute marks and,
 * once input has been quiet long enough, lets the probe check the app. Random choices must come
 * from _Pick and _Uniform, and app commands must go through _Do, or a seed no longer stands for
 * one walk.
 */
#include "driver/demo_content.h"
#include "tests/soak/soak_run.h"

#include "content/file_utility.h"
#include "driver/script_runner.h"
#include "platform/core/frame_loop.h"
#include "platform/core/rich_text.h"
#include "platform/core/ui.h"
#include "platform/core/ui_tree.h"
#include "scene/scene.h"
#include "tests/soak/soak_log.h"
#include "tests/soak/state_probe.h"

#include <chrono>
#include <cmath>
#include <fstream>
#include <unistd.h>

namespace orvane {

namespace {

constexpr std::uint64_t FNV_OFFSET = 14695981039346656037ull;
constexpr std::uint64_t FNV_PRIME = 1099511628211ull;

// Adds the text and a closing newline to a running FNV-1a hash. The newline keeps the line
// boundaries in the hash, so "ab" then "c" differs from "a" then "bc".
void Mix(std::uint64_t& hash, const std::string& text)
{
    for (unsigned char c : text)
        hash = (hash ^ c) * FNV_PRIME;
    hash = (hash ^ '\n') * FNV_PRIME;
}

std::string Fixed(double value, int decimals)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

long ResidentKb()
{
    // The second field of statm is the resident size in pages: 25600 pages of 4 KiB give 102400
    // KiB. If the file cannot be read, the result is 0.
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    statm >> size >> resident;
    return resident * (::sysconf(_SC_PAGESIZE) / 1024);
}

long PeakResidentKb()
{
    // VmHWM is already in kB; stol skips the blanks before the number and stops at the unit after
    // it. Without such a line the result is 0.
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stol(line.substr(6));
    return 0;
}

// Paths and link ids become words of a script line, so one with a blank or line break inside would
// be split; '#' is kept out too.
bool HasSpace(const std::string& text) { return text.find_first_of(" \t\r\n#") != std::string::npos; }

// The current About module's name from "dump app", or empty.
std::string CurrentModule(const std::string& appJson)
{
    // The key includes the value's opening quote, so a value that is not a string, such as null,
    // is not found and gives an empty name.
    const std::string key = "\"currentModule\":\"";
    auto at = appJson.find(key);
    if (at == std::string::npos)
        return "";
    at += key.size();
    return appJson.substr(at, appJson.find('"', at) - at);
}

// Taps that start playback through the media player, whose events come in real time.
bool StartsVideo(const std::string& path)
{
    for (const char* word : { "PlayButton", "Trailer", "PlayPause" })
        if (path.find(word) != std::string::npos)
            return true;
    return false;
}

}

SoakRun::SoakRun(SoakOptions options)
    : _Options(std::move(options))
    , _Random(_Options.seed)
    , _ActionHash(FNV_OFFSET)
{
}

SoakRun::~SoakRun() = default;

SoakReport SoakRun::Run()
{
    auto wallStart = std::chrono::steady_clock::now();
    // The log outlives the scene at both ends, so its clock gives 0 while there is none.
    SoakLog log([this] { return _Scene ? _Scene->Loop().Time() : 0.0; }, _Options.logFile);
    _Report.seed = _Options.seed;

    _CreateScene();
    _Runner = std::make_unique<ScriptRunner>(*_Scene, _Printed);
    // The probe acts and draws through this run, so what it does is in the script and the hash
    // like the walk's own steps.
    _Probe = std::make_unique<StateProbe>(
        *_Scene, [this](const std::string& line) { return _Do(line); }, [this](unsigned bound) { return _Pick(bound); });
    _Scene->Start();

    // The start-up waits are script lines too, so a replay waits just as long before its first
    // action.
    while (!_Scene->AtHome() && _Scene->Loop().Time() < START_LIMIT)
        _Do("wait 0.10");
    if (!_Scene->AtHome()) {
        ++_Report.violationCount;
        _Report.violations.push_back("the demo content did not bring the app Home within " + Fixed(START_LIMIT, 0) + " s: app "
            + _Scene->AppStateJson());
    }
    _NoteState();
    _LastInput = _Scene->Loop().Time();

    for (_Report.actions = 0; _Report.actions < _Options.actions; ++_Report.actions) {
        _RandomAction();
        _AfterAction();
    }

    _Report.virtualSeconds = _Scene->Loop().Time();
    _Report.finalAppDump = _Scene->AppStateJson();
    _Report.finalStateHash = FNV_OFFSET;
    Mix(_Report.finalStateHash, _Report.finalAppDump);
    Mix(_Report.finalStateHash, _Runner->Dump(""));
    _Report.actionHash = _ActionHash;
    _Report.rssEndKb = ResidentKb();
    // A run too short for a minute mark uses the end figure as its own base.
    if (!_FirstMinuteSampled)
        _Report.rssFirstMinuteKb = _Report.rssEndKb;
    _Report.peakRssKb = PeakResidentKb();
    // The warm figure is the first sample taken at least FIRST_MINUTE after the last new state or
    // module. If the walk kept finding new ones until near the end, no sample qualifies and the
    // end figure stands.
    _Report.rssWarmKb = _Report.rssEndKb;
    _Report.warmAt = _Report.virtualSeconds;
    for (auto& [at, kb] : _Report.rssTimeline)
        if (at >= _LastNewVisit + FIRST_MINUTE) {
            _Report.rssWarmKb = kb;
            _Report.warmAt = at;
            break;
        }

    // The probe and the runner were built on the scene, so they go before it. The log is read only
    // after that, so that warnings and errors from the teardown count.
    _Probe.reset();
    _Runner.reset();
    _Scene.reset();
    _Report.warnings = log.Count(LogLevel::Warning);
    _Report.errors = log.Count(LogLevel::Error);
    _Report.problems = log.Problems();
    _Report.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    return _Report;
}

void SoakRun::_CreateScene()
{
    SceneOptions sceneOptions;
    sceneOptions.dataDir = _Options.dataDir;
    // Whatever the data folder held is deleted, so that each run and replay starts from the same
    // empty state.
    std::filesystem::remove_all(sceneOptions.dataDir);
    ServeDemoContent(sceneOptions, _Options.demoDir);
    sceneOptions.assetsDir = _Options.assetsDir;
    _Scene = Scene::Create(std::move(sceneOptions));
}

bool SoakRun::Replay(const SoakOptions& options, std::istream& script, std::ostream& out)
{
    SoakRun run(options);
    SoakLog log([&run] { return run._Scene ? run._Scene->Loop().Time() : 0.0; }, options.logFile);
    run._CreateScene();
    ScriptRunner runner(*run._Scene, out);
    run._Scene->Start();
    bool ok = runner.Run(script);
    // The log was declared after the run and is destroyed before it, so the scene is taken down
    // here while its last lines can still be logged.
    run._Scene.reset();
    return ok;
}

std::string SoakRun::_Do(const std::string& line)
{
    Mix(_ActionHash, line);
    if (_Options.script)
        *_Options.script << line << "\n";
    // Emptied before each line, so that the returned text is this line's output alone and an old
    // refusal is not found again.
    _Printed.str("");
    _Runner->RunLine(line);
    return _Printed.str();
}

void SoakRun::_Input(const std::string& line)
{
    auto printed = _Do(line);
    if (printed.find("tap refused: ") != std::string::npos)
        ++_Report.refusedTaps;
    // Set after the line has run, so the quiet time starts at the end of the input. Waits,
    // network, tilt and volume go straight to _Do and do not restart it.
    _LastInput = _Scene->Loop().Time();
}

void SoakRun::_RandomAction()
{
    // Weights out of 100: taps on live buttons most, then waits; the rest now and then.
    struct Kind {
        unsigned weight;
        void (SoakRun::*act)();
    };
    static constexpr Kind KINDS[] = {
        { 34, &SoakRun::_TapButton },
        { 8, &SoakRun::_TapAnything },
        { 3, &SoakRun::_TapLink },
        { 8, &SoakRun::_Drag },
        { 5, &SoakRun::_Pager },
        { 3, &SoakRun::_Trailer },
        { 6, &SoakRun::_Slide },
        { 22, &SoakRun::_Wait },
        { 3, &SoakRun::_ToggleNetwork },
        { 4, &SoakRun::_Touch },
        { 2, &SoakRun::_Key },
        { 1, &SoakRun::_Tilt },
        { 1, &SoakRun::_Volume },
    };
    // Each weight is taken off the roll until it falls inside one. A roll of 43 becomes 9 after
    // the first kind and 1 after the second, which is below 3, so it taps a link. The weights must
    // add up to 100, or some rolls would do nothing or some kinds come up less often than they
    // say.
    unsigned roll = _Pick(100);
    for (auto& kind : KINDS) {
        if (roll < kind.weight) {
            (this->*kind.act)();
            return;
        }
        roll -= kind.weight;
    }
}

void SoakRun::_TapButton()
{
    auto paths = _Paths([](const std::string&, const Element& element) { return element.GetButton() && element.ActiveInHierarchy(); });
    if (paths.empty())
        return _TapAnything();
    _Count("tap-button");
    _Input("tap " + paths[_Pick(unsigned(paths.size()))]);
}

void SoakRun::_TapAnything()
{
    // Hidden elements and ones that are no buttons are included, so many of these taps may be
    // refused; that is counted, not treated as a violation.
    auto paths = _Paths([](const std::string&, const Element&) { return true; });
    _Count("tap-any");
    _Input("tap " + paths[_Pick(unsigned(paths.size()))]);
}

void SoakRun::_TapLink()
{
    std::vector<std::pair<std::string, std::string>> links;
    for (auto& path : _Paths([](const std::string&, const Element& element) { return element.GetText() && element.ActiveInHierarchy(); })) {
        // Links() refers into the parsed text, which must outlive the loop.
        const auto text = RichText::Parse(_Scene->Ui().Find(path)->GetText()->Text());
        for (auto& link : text.Links())
            if (!HasSpace(link.Id) && !link.Id.empty())
                links.emplace_back(path, link.Id);
    }
    if (links.empty())
        return _TapButton();
    _Count("tap-link");
    auto& [path, id] = links[_Pick(unsigned(links.size()))];
    _Input("tap-link " + path + " " + id);
}

void SoakRun::_Drag()
{
    auto live = [](const std::string&, const Element& element) { return element.GetScroll() && element.ActiveInHierarchy(); };
    auto paths = _Paths(live);
    // With no live scroll area, a hidden one is dragged instead.
    if (paths.empty())
        paths = _Paths([](const std::string&, const Element& element) { return element.GetScroll() != nullptr; });
    if (paths.empty())
        return _Wait();
    _Count("drag");
    _Input("drag " + paths[_Pick(unsigned(paths.size()))] + " " + std::to_string(int(_Pick(4001)) - 2000));
}

// Taps a random live button whose path starts with the prefix, and returns true only if the tap
// was not refused. It uses _Do instead of _Input so that a refusal followed by a successful second
// try is not counted; two refusals count as one.
bool SoakRun::_TapBelow(const std::string& prefix)
{
    auto paths = _Paths([&](const std::string& path, const Element& element) {
        return path.rfind(prefix, 0) == 0 && element.GetButton() && element.ActiveInHierarchy();
    });
    if (paths.empty())
        return false;
    const std::string tap = "tap " + paths[_Pick(unsigned(paths.size()))];
    auto printed = _Do(tap);
    // Refused while a hand-over or fade runs: once more when it is over.
    if (printed.find("tap refused: ") != std::string::npos) {
        _Do("wait 1.5");
        printed = _Do(tap);
    }
    _LastInput = _Scene->Loop().Time();
    if (printed.find("tap refused: ") != std::string::npos) {
        ++_Report.refusedTaps;
        return false;
    }
    return true;
}

void SoakRun::_Pager()
{
    // The way to the pager in one go (Home, About, the gallery, one of its images), then a few
    // drags and swipes; each step only when the walk stands where it leads from.
    auto* area = _Scene->Ui().Find("GalleryDetailOverlay/_ImageSwipe");
    const auto pagerUp = [area] { return area && area->ActiveInHierarchy(); };
    if (!pagerUp()) {
        _Count("to-pager");
        // The first two steps may fail, since the walk may already be past them. Only the image
        // tap is required.
        if (_TapBelow("HomeState/AboutButton"))
            _Do("wait 2.5");
        if (_TapBelow("AboutState/NavBar/Gallery"))
            _Do("wait 3");
        if (!_TapBelow("GalleryModule/_GalleryItemContainer"))
            return;
        _Count("pager-open");
        _Do("wait 1.5");
        if (!pagerUp())
            return;
    }
    const std::string path = "GalleryDetailOverlay/_ImageSwipe";
    for (unsigned moves = 1 + _Pick(3); moves > 0; --moves) {
        if (_Pick(2) == 0) {
            _Count("pager-drag");
            _Input("drag " + path + " " + std::to_string(int(_Pick(3001)) - 1500));
        } else {
            _Count("pager-swipe");
            // The distance is 100 to 600 either way, so a swipe is never too short to be a
            // movement.
            const int distance = 100 + int(_Pick(501));
            _Input("swipe " + path + " " + std::to_string(_Pick(2) == 0 ? -distance : distance));
        }
        _Do("wait " + Fixed(_Uniform(0.1, 1.5), 2));
    }
}

void SoakRun::_Trailer()
{
    if (_Options.video == VideoTaps::Excluded)
        return _Wait();
    // The way to the trailer in one go (Home, About, the film module), played and watched a
    // while; closed now and then, or left to the walk.
    _Count("trailer");
    if (_TapBelow("HomeState/AboutButton"))
        _Do("wait 2.5");
    if (_TapBelow("AboutState/NavBar/Film"))
        _Do("wait 1.5");
    if (!_TapBelow("AboutScreen/FilmModule/_PlayButton"))
        return;
    _Count("trailer-play");
    _Do("wait " + Fixed(_Uniform(0.5, 4.0), 2));
    if (_Pick(2) == 0)
        _Input("tap YouTubeFilmOverlay/_CloseButton");
}

void SoakRun::_Slide()
{
    auto paths = _Paths([](const std::string&, const Element& element) { return element.GetSlider() != nullptr; });
    if (paths.empty())
        return _Wait();
    _Count("slide");
    _Input("slide " + paths[_Pick(unsigned(paths.size()))] + " " + Fixed(_Pick(101) / 100.0, 2));
}

void SoakRun::_Wait()
{
    // Mostly short waits, so that input comes while fades run; sometimes long enough for a quiet second.
    _Count("wait");
    // Six waits in ten stay below half a second.
    double seconds = _Pick(10) < 6 ? _Uniform(0, 0.5) : _Uniform(0.5, 2.0);
    _Do("wait " + Fixed(seconds, 2));
}

void SoakRun::_ToggleNetwork()
{
    _Count("network");
    _NetworkOn = !_NetworkOn;
    _Do(std::string("network ") + (_NetworkOn ? "on" : "off"));
}

void SoakRun::_Touch()
{
    _Count("touch");
    _Input("touch down");
    _Do("wait " + Fixed(_Pick(31) / 100.0, 2));
    _Input("touch up");
}

void SoakRun::_Key()
{
    static constexpr const char* KEYS[] = { "space", "escape", "back", "return" };
    auto key = KEYS[_Pick(4)];
    // The key is swapped after the draw, so this choice uses up the same number of draws with or
    // without video.
    if (_Options.video == VideoTaps::Excluded && std::string(key) == "space")
        key = "escape";
    _Count("key");
    _Input(std::string("key ") + key);
}

void SoakRun::_Tilt()
{
    double q[4], length = 0;
    for (auto& value : q) {
        value = _Uniform(-1, 1);
        length += value * value;
    }
    // Scales the four values to unit length: (0.3, 0, 0.4, 0) has length 0.5 and becomes (0.6, 0,
    // 0.8, 0). The small addend prevents a division by zero.
    length = std::sqrt(length) + 1e-9;
    _Count("tilt");
    _Do("tilt " + Fixed(q[0] / length, 3) + " " + Fixed(q[1] / length, 3) + " " + Fixed(q[2] / length, 3) + " " + Fixed(q[3] / length, 3));
}

void SoakRun::_Volume()
{
    _Count("volume");
    _Do("volume " + Fixed(_Pick(101) / 100.0, 2));
}

void SoakRun::_AfterAction()
{
    _NoteState();
    double now = _Scene->Loop().Time();
    // With two samples taken, the next is due at three times FIRST_MINUTE. One action adds at most
    // one sample, so if it passes several marks, the following actions catch up.
    if (now >= FIRST_MINUTE * double(_Report.rssTimeline.size() + 1)) {
        _Report.rssTimeline.emplace_back(now, ResidentKb());
        if (!_FirstMinuteSampled) {
            _FirstMinuteSampled = true;
            _Report.rssFirstMinuteKb = _Report.rssTimeline.back().second;
        }
    }
    if (now - _LastInput < QUIET_SECONDS)
        return;
    ++_Report.probes;
    if (auto violation = _Probe->Check()) {
        if (_Report.violations.size() < SoakReport::MAX_VIOLATIONS_KEPT)
            _Report.violations.push_back("after action " + std::to_string(_Report.actions) + ", " + *violation);
        ++_Report.violationCount;
    }
    _Report.longestHandOver = std::max(_Report.longestHandOver, _Probe->LastHandOver());
    // The probe may have acted on the app, so a full quiet time must pass again before the next
    // check, and the state is noted anew.
    _LastInput = _Scene->Loop().Time();
    _NoteState();
}

void SoakRun::_NoteState()
{
    std::string name = _Scene->Inspect().CurrentStateName();
    auto module = CurrentModule(_Scene->AppStateJson());
    // Modules are noted before the early return below, because they can change while the state's
    // name stays the same.
    if (!module.empty() && _Report.statesVisited.insert(name + "/" + module).second)
        _LastNewVisit = _Scene->Loop().Time();
    if (name == _LastStateName)
        return;
    // Leaving a named state counts, leaving an empty name does not: A, then empty, then B is one
    // transition.
    if (!_LastStateName.empty())
        ++_Report.transitions;
    _LastStateName = name;
    if (!name.empty() && _Report.statesVisited.insert(name).second)
        _LastNewVisit = _Scene->Loop().Time();
}

// Callers pick by position in this list, so a seed repeats its walk only while the tree lists its
// paths in the same order.
std::vector<std::string> SoakRun::_Paths(const std::function<bool(const std::string&, const Element&)>& keep) const
{
    std::vector<std::string> paths;
    for (auto& [path, element] : _Scene->Ui().Paths())
        if (_Allowed(path) && keep(path, *element))
            paths.push_back(path);
    return paths;
}

bool SoakRun::_Allowed(const std::string& path) const
{
    return !HasSpace(path) && (_Options.video == VideoTaps::Allowed || !StartsVideo(path));
}

// Portable draws from the generator: the same seed gives the same walk with any standard library.
unsigned SoakRun::_Pick(unsigned bound) { return bound ? unsigned(_Random() % bound) : 0; }

// For a 32-bit draw the fraction runs from 0 to just under 1: a draw of 2147483648 gives 0.5, so
// _Uniform(0.5, 2.0) returns 1.25.
double SoakRun::_Uniform(double low, double high) { return low + (high - low) * (double(_Random()) / 4294967296.0); }

}
