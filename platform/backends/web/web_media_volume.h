#pragma once

#include "platform/core/main_thread_queue.h"
#include "platform/kinds/volume.h"

#include <memory>

namespace orvane {

// The volume in the browser: a page cannot set the phone's system volume, so the app's volume is
// that of its own media, every video element of the app at once. Both streams are that one volume.
class WebMediaVolume final : public SystemVolume {
public:
    explicit WebMediaVolume(MainThreadQueue& queue);
    ~WebMediaVolume() override;

    float GetVolume(AudioStreamType) const override { return _Volume; }
    bool IsMuted(AudioStreamType) const override { return _Muted; }
    void SetVolume(AudioStreamType stream, float volume, VolumeReport report) override;
    void Unmute(AudioStreamType stream, VolumeReport report) override;

private:
    void _Apply();
    void _Report(AudioStreamType stream, VolumeReport report);

    MainThreadQueue& _Queue;
    float _Volume = 1.0f;
    bool _Muted = false;
    std::shared_ptr<bool> _Alive = std::make_shared<bool>(true);
};

}
