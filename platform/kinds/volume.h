#pragma once

#include "platform/core/event.h"

#include <optional>
#include <string_view>

namespace orvane {

// The audio streams whose volume the service knows. The app addresses `System`, the stream of
// system sounds (not the music). `Master` is the device's own output volume, the one its volume
// keys change on a desktop; its changes are reported too, so that the keys move the slider.
enum class AudioStreamType { System, Master };

std::string_view AudioStreamTypeName(AudioStreamType stream);

// Whether a change made by the app comes back as an OnVolumeChanged report.
enum class VolumeReport { No, Yes };

// The device's system volume service. A volume is a float from 0 (silent) to 1 (full).
//
// Main thread only: every call, and every OnVolumeChanged, happens on the main thread. Reports of
// changes made outside the app (another program, the volume keys) and of the app's own changes
// made with VolumeReport::Yes arrive through the main-thread queue, never inside the call that
// made the change. A change made with VolumeReport::No never comes back as a report, so a control
// that writes the volume on its own value change does not echo.
class SystemVolume {
public:
    virtual ~SystemVolume() = default;

    // The last known volume; never waits for the sound server. The level stays what it is while
    // the stream is muted.
    virtual float GetVolume(AudioStreamType stream) const = 0;
    virtual bool IsMuted(AudioStreamType stream) const = 0;

    // Values outside 0..1 are clamped; a value that is not a number is logged and ignored. Setting
    // the volume it already has does nothing and reports nothing.
    virtual void SetVolume(AudioStreamType stream, float volume, VolumeReport report) = 0;
    // Unmuting a stream that is not muted does nothing and reports nothing.
    virtual void Unmute(AudioStreamType stream, VolumeReport report) = 0;
    // For drivers: changes the volume as the volume keys or another program would, so that it
    // comes back as their report. A back-end on a real server asks the server (with a report); one
    // that keeps the volume in the process reports it itself.
    virtual void ChangeFromOutside(AudioStreamType stream, float volume) { SetVolume(stream, volume, VolumeReport::Yes); }

    // The new volume and the stream it belongs to. A change of the mute alone is not reported.
    Event<float, AudioStreamType> OnVolumeChanged;

protected:
    // The volume a setter should store: clamped to 0..1; none (with a warning) for a NaN.
    static std::optional<float> _CheckedVolume(float volume);
};

}
