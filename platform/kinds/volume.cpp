/*
 * Names the audio streams and checks a volume before it is stored: 1.4 becomes 1, -0.2 becomes 0,
 * and NaN gives no value.
 */
#include "platform/kinds/volume.h"

#include "platform/core/log.h"

#include <algorithm>
#include <cmath>

namespace orvane {

std::string_view AudioStreamTypeName(AudioStreamType stream)
{
    switch (stream) {
    case AudioStreamType::System:
        return "System";
    case AudioStreamType::Master:
        return "Master";
    }
    return "Unknown";
}

std::optional<float> SystemVolume::_CheckedVolume(float volume)
{
    // Tested first, because std::clamp would hand a NaN back unchanged.
    if (std::isnan(volume)) {
        DebugLog::Warning("System volume: ignored a volume that is not a number");
        return std::nullopt;
    }
    return std::clamp(volume, 0.0f, 1.0f);
}

}
