#pragma once

// The sound server's back-end as the program sees it: a library of its own (orvane-pulse.so) that
// links libpulse, which with its own dependencies (X11, D-Bus, libsndfile and its codecs) is a
// third of what the program would load before main. The program opens it while its demo content
// starts on another thread (open_system_volume.h); this header is free of libpulse.

#include <memory>

namespace orvane {

class MainThreadQueue;
class SystemVolume;

struct PulseLibrary {
    // The sound server's volume, or the volume kept in the process with one warning (see
    // create_system_volume.h).
    std::unique_ptr<SystemVolume> (*createSystemVolume)(MainThreadQueue& queue);
};

}

// The one symbol the library exports for the program.
extern "C" const orvane::PulseLibrary* orvane_pulse_library();
