#pragma once

#include "platform/backends/pulse/pulse_connection.h"
#include "platform/backends/pulse/pulse_volume_link.h"
#include "platform/kinds/volume.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace orvane {

class MainThreadQueue;

struct PulseVolumeOptions {
    // "unix:/path/to/native"; empty: libpulse's own choice (PULSE_SERVER, the user's runtime folder).
    std::string server;
    // How long connecting and the first reads may take, all together.
    std::chrono::milliseconds connectLimit { 1000 };
    // Where the system stream lives; none: chosen from what the server offers.
    std::optional<PulseVolumeSource> systemSource;
};

// The system volume on a PulseAudio server (or a server that speaks its protocol).
//
// `System` is the stream-restore entry "sink-input-by-media-role:event", the volume every event
// sound plays at; where the server cannot serve that entry with change reports, the default output
// device serves instead (see PulseVolumeLink::ChooseSource). `Master` is the default output device.
//
// Calls never wait for the server: a change updates the value kept here, is sent, and the server's
// answer arrives later on the loop thread. Server reports reach the main thread through the queue.
// When the server goes away, one warning is logged and the values are kept in the process.
class PulseSystemVolume final : public SystemVolume {
public:
    // Connects and reads the current levels, waiting at most options.connectLimit.
    static PulseResult<PulseSystemVolume> Connect(MainThreadQueue& queue, const PulseVolumeOptions& options = {});

    ~PulseSystemVolume() override;
    PulseSystemVolume(const PulseSystemVolume&) = delete;
    PulseSystemVolume& operator=(const PulseSystemVolume&) = delete;

    float GetVolume(AudioStreamType stream) const override;
    bool IsMuted(AudioStreamType stream) const override;
    void SetVolume(AudioStreamType stream, float volume, VolumeReport report) override;
    void Unmute(AudioStreamType stream, VolumeReport report) override;

    PulseVolumeSource SystemSource() const { return _Link->Source(); }
    const std::string& ServerName() const { return _Link->ServerName(); }
    bool IsConnected() const { return _Connected; }

    static pa_volume_t ToPulseVolume(float volume);
    static float FromPulseVolume(pa_volume_t volume);

private:
    struct TargetState {
        float volume = 1.0f;
        pa_volume_t pulseVolume = PA_VOLUME_NORM;
        bool muted = false;
        // Counts the app's own changes; a report posted before a later own change is stale.
        std::uint64_t ownChanges = 0;
    };

    PulseSystemVolume(MainThreadQueue& queue, std::unique_ptr<PulseConnection> connection);
    PulseVolumeTarget _TargetOf(AudioStreamType stream) const;
    AudioStreamType _StreamOf(PulseVolumeTarget target) const;
    TargetState& _State(PulseVolumeTarget target) { return _Targets[static_cast<std::size_t>(target)]; }
    const TargetState& _State(PulseVolumeTarget target) const { return _Targets[static_cast<std::size_t>(target)]; }
    void _Send(AudioStreamType stream, PulseVolumeTarget target, PulseVolumeChange change, VolumeReport report);
    void _OnLevelRead(PulseVolumeTarget target, PulseVolumeLevel level, std::uint64_t writesSeen);
    void _OnServerLost();

    MainThreadQueue& _Queue;
    std::unique_ptr<PulseConnection> _Connection;
    std::unique_ptr<PulseVolumeLink> _Link;
    std::array<TargetState, 2> _Targets;
    bool _Connected = true;
    // Work posted from the loop thread checks this before touching the object.
    std::shared_ptr<bool> _Alive = std::make_shared<bool>(true);
};

}
