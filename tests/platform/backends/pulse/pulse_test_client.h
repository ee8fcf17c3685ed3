#pragma once

#include <pulse/volume.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct pa_context;
struct pa_mainloop;
struct pa_operation;

namespace orvane::testing {

// Another program on the same sound server: a second, independent libpulse connection on a plain
// (not threaded) main loop, sharing no code with the service under test. Every call waits for the
// server's answer, at most two seconds.
class PulseTestClient {
public:
    struct Entry {
        bool exists = false;
        // Per channel; empty when the entry keeps no volume.
        std::vector<pa_volume_t> volumes;
        bool muted = false;
    };
    struct Sink {
        std::vector<pa_volume_t> volumes;
        bool muted = false;
    };

    static std::unique_ptr<PulseTestClient> Connect(const std::string& server, std::chrono::milliseconds limit);
    ~PulseTestClient();
    PulseTestClient(const PulseTestClient&) = delete;
    PulseTestClient& operator=(const PulseTestClient&) = delete;

    Entry ReadEntry(const std::string& name);
    // Replaces (or creates) the entry; one volume per channel of a front-left/right map (or mono).
    bool WriteEntry(const std::string& name, const std::vector<pa_volume_t>& volumes, bool muted);
    Sink ReadSink(const std::string& name);
    bool SetSinkVolume(const std::string& name, const std::vector<pa_volume_t>& volumes);
    bool SetSinkMute(const std::string& name, bool muted);

private:
    PulseTestClient() = default;
    bool _Run(pa_operation* operation);

    pa_mainloop* _Mainloop = nullptr;
    pa_context* _Context = nullptr;
    bool _Success = false;
};

}
