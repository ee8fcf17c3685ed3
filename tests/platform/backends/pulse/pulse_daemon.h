#pragma once

#include <memory>
#include <string>
#include <sys/types.h>

namespace orvane::testing {

// A real PulseAudio daemon for one test: its own runtime, state and home folders in a fresh temp
// folder, a null output device named NULL_SINK, and the native protocol on a socket in that folder
// with anonymous access. Stopped and removed when destroyed.
class PulseDaemon {
public:
    static constexpr const char* NULL_SINK = "orvane_null";

    struct Options {
        bool streamRestore = true;
    };

    // Starts the daemon and waits (at most 5 s) until it answers; null on failure, with the
    // reason and the daemon's own log in `error`.
    static std::unique_ptr<PulseDaemon> Start(Options options, std::string& error);
    ~PulseDaemon();
    PulseDaemon(const PulseDaemon&) = delete;
    PulseDaemon& operator=(const PulseDaemon&) = delete;

    // "unix:<folder>/native", for PULSE_SERVER and pactl -s.
    const std::string& Server() const { return _Server; }
    const std::string& Folder() const { return _Folder; }
    // Ends the daemon now (the server going away under a client).
    void Stop();

private:
    PulseDaemon() = default;
    std::string _ReadLog() const;

    std::string _Folder;
    std::string _Server;
    pid_t _Pid = -1;
};

}
