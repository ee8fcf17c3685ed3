#pragma once

#include "platform/backends/pulse/pulse_system_volume.h"

#include <memory>

namespace orvane {

class MainThreadQueue;
class SystemVolume;

// The app's system volume: the sound server's when one answers within options.connectLimit,
// otherwise a volume kept in the process, with one warning in the debug log.
std::unique_ptr<SystemVolume> CreateSystemVolume(MainThreadQueue& queue, const PulseVolumeOptions& options = {});

}
