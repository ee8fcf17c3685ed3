#pragma once

#include "tests/soak/soak_report.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace orvane {

class Element;
class Scene;
class ScriptRunner;
class StateProbe;

// Whether random taps may start the concert video. Its events come from the media player in real
// time, so a run that plays it is not repeatable frame for frame.
enum class VideoTaps { Allowed, Excluded };

struct SoakOptions {
    int actions = 10000;
    unsigned seed = 1;
    VideoTaps video = VideoTaps::Allowed;
    // A fresh data folder of the run's own; emptied first, so that no earlier cache file counts.
    std::filesystem::path dataDir;
    std::filesystem::path demoDir = "demo";
    std::filesystem::path assetsDir = "assets";
    // The stamped debug log goes here when set.
    std::FILE* logFile = nullptr;
    // Every line the run gives the driver goes here when set: a script that replays the run.
    std::ostream* script = nullptr;
};

// A seeded random walk through the whole app in the driver: taps on any element (buttons mostly),
// drags of scroll views, drags and swipes of the gallery pager, the trailer played and closed,
// slides, waits, network off and on, touches, keys and tilts, all chosen by
// one std::mt19937 from the seed, and all given to the app as driver lines, so that the script of a
// run replays it. After each quiet second (no input for a virtual second) a StateProbe checks that
// the state machine is not stuck; a violation is counted and the walk goes on.
class SoakRun {
public:
    explicit SoakRun(SoakOptions options);
    ~SoakRun();
    SoakRun(const SoakRun&) = delete;
    SoakRun& operator=(const SoakRun&) = delete;

    SoakReport Run();
    // Runs a script that a run recorded, on the same scene set-up, printing what the driver prints:
    // the way to look into a violation. The last line's result.
    static bool Replay(const SoakOptions& options, std::istream& script, std::ostream& out);

    static constexpr double QUIET_SECONDS = 1.0;
    static constexpr double FIRST_MINUTE = 60.0;
    // How long the demo content may take to bring the app Home at start-up.
    static constexpr double START_LIMIT = 10.0;

private:
    // Runs one driver line and records it; returns what the driver printed.
    void _CreateScene();
    std::string _Do(const std::string& line);
    void _Input(const std::string& line);
    void _RandomAction();
    void _TapButton();
    void _TapAnything();
    void _TapLink();
    void _Drag();
    void _Pager();
    void _Trailer();
    // Taps one of the active buttons below `prefix`; false when there is none.
    bool _TapBelow(const std::string& prefix);
    void _Slide();
    void _Wait();
    void _ToggleNetwork();
    void _Touch();
    void _Key();
    void _Tilt();
    void _Volume();
    void _AfterAction();
    void _NoteState();

    // Registered paths whose element passes `keep`, in path order; paths the driver cannot take
    // (with white space) are left out.
    std::vector<std::string> _Paths(const std::function<bool(const std::string&, const Element&)>& keep) const;
    bool _Allowed(const std::string& path) const;
    unsigned _Pick(unsigned bound);
    double _Uniform(double low, double high);
    void _Count(const std::string& kind) { ++_Report.actionCounts[kind]; }

    SoakOptions _Options;
    std::mt19937 _Random;
    std::unique_ptr<Scene> _Scene;
    std::ostringstream _Printed;
    std::unique_ptr<ScriptRunner> _Runner;
    std::unique_ptr<StateProbe> _Probe;
    SoakReport _Report;
    std::uint64_t _ActionHash;
    double _LastInput = 0;
    bool _NetworkOn = true;
    bool _FirstMinuteSampled = false;
    double _LastNewVisit = 0;
    std::string _LastStateName;
};

}
