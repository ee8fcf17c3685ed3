/*
 * Tries the sound server first and falls back to a volume kept in this process, so the caller gets
 * a working object either way.
 */
#include "platform/backends/pulse/create_system_volume.h"

#include "platform/backends/local/local_system_volume.h"
#include "platform/core/log.h"

namespace orvane {

std::unique_ptr<SystemVolume> CreateSystemVolume(MainThreadQueue& queue, const PulseVolumeOptions& options)
{
    auto connected = PulseSystemVolume::Connect(queue, options);
    if (connected)
        return std::move(connected.value);
    DebugLog::Warning("System volume: " + connected.Describe() + "; keeping the volume in this process");
    return std::make_unique<LocalSystemVolume>(queue);
}

}
