/*
 * Reaches the sound server's back-end through a library opened at run time, and falls back to a
 * local volume when that yields no entry table. Both public functions go through Library, so
 * whichever runs first does the opening and the other reuses its result.
 */
#include "platform/backends/pulse/open_system_volume.h"

#include "platform/backends/local/local_system_volume.h"
#include "platform/backends/pulse/pulse_library.h"
#include "platform/core/log.h"
#include "platform/core/program_library.h"

#include <mutex>
#include <string>

namespace orvane {

namespace {

constexpr const char* LIBRARY_NAME = "orvane-pulse.so";

struct Opened {
    const PulseLibrary* library = nullptr;
    std::string error;
};

const Opened& Library()
{
    static std::once_flag once;
    static Opened opened;
    // Threads arriving during the opening wait here until `opened` is complete; afterwards it is
    // only read.
    std::call_once(once, [] {
        auto* entry = reinterpret_cast<decltype(&orvane_pulse_library)>(OpenProgramLibrary(LIBRARY_NAME, "orvane_pulse_library", opened.error));
        opened.library = entry ? entry() : nullptr;
    });
    return opened;
}

}

void LoadSystemVolumeLibrary() { Library(); }

std::unique_ptr<SystemVolume> OpenSystemVolume(MainThreadQueue& queue)
{
    const Opened& opened = Library();
    if (opened.library)
        return opened.library->createSystemVolume(queue);
    DebugLog::Warning("System volume: the sound server's back-end: " + opened.error + "; keeping the volume in this process");
    return std::make_unique<LocalSystemVolume>(queue);
}

}
