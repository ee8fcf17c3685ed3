#pragma once

#include "platform/kinds/volume.h"

#include <array>
#include <cstdint>
#include <memory>

namespace orvane {

class MainThreadQueue;

// A system volume kept inside the process: what the app uses when no sound server can be reached,
// and what the headless driver and the tests use. It behaves as the real service does: reports
// arrive through the main-thread queue, and an outside change that an own change overtook before
// it was delivered is dropped, as the server's own order would have dropped it.
class LocalSystemVolume final : public SystemVolume {
public:
    explicit LocalSystemVolume(MainThreadQueue& queue);
    LocalSystemVolume(const LocalSystemVolume&) = delete;
    LocalSystemVolume& operator=(const LocalSystemVolume&) = delete;

    float GetVolume(AudioStreamType stream) const override;
    bool IsMuted(AudioStreamType stream) const override;
    void SetVolume(AudioStreamType stream, float volume, VolumeReport report) override;
    void Unmute(AudioStreamType stream, VolumeReport report) override;
    void ChangeFromOutside(AudioStreamType stream, float volume) override { SimulateOutsideChange(volume, stream); }

    // Another program (or the volume keys) changed the stream: the change is reported on a later
    // drain of the queue, as a real server's report would be.
    void SimulateOutsideChange(float volume, AudioStreamType stream = AudioStreamType::System);
    void SimulateOutsideMute(bool muted, AudioStreamType stream = AudioStreamType::System);

private:
    struct StreamState {
        float volume = 1.0f;
        bool muted = false;
        // Counts the app's own changes; a report posted before a later own change is stale.
        std::uint64_t ownChanges = 0;
    };

    StreamState& _State(AudioStreamType stream);
    const StreamState& _State(AudioStreamType stream) const;
    void _PostOwnReport(AudioStreamType stream);

    MainThreadQueue& _Queue;
    std::array<StreamState, 2> _Streams;
    // Posted work checks this before touching the object, which may be gone by the next drain.
    std::shared_ptr<bool> _Alive = std::make_shared<bool>(true);
};

}
