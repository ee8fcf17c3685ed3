/*
 * Keeps one volume and mute state for the app and pushes it to the page, where every existing
 * video element takes it and later ones read the stored volume when they are made.
 */
#include "platform/backends/web/web_media_volume.h"

#include <emscripten.h>

namespace orvane {

namespace {

// The volume of every media element of the app, and of those made later (web_media_player.cpp).
EM_JS(void, orvane_media_volume_apply, (double volume, int muted), {
    Module['orvaneMediaVolume'] = volume;
    for (const video of Object.values(Module['orvaneVideos'] || {})) {
        video.volume = volume;
        video.muted = !!muted;
    }
});

}

WebMediaVolume::WebMediaVolume(MainThreadQueue& queue)
    : _Queue(queue)
{
    _Apply();
}

WebMediaVolume::~WebMediaVolume() { *_Alive = false; }

void WebMediaVolume::SetVolume(AudioStreamType stream, float volume, VolumeReport report)
{
    // A refused or unchanged value ends here, without a report.
    auto checked = _CheckedVolume(volume);
    if (!checked || *checked == _Volume)
        return;
    _Volume = *checked;
    _Apply();
    _Report(stream, report);
}

void WebMediaVolume::Unmute(AudioStreamType stream, VolumeReport report)
{
    if (!_Muted)
        return;
    _Muted = false;
    _Apply();
    _Report(stream, report);
}

void WebMediaVolume::_Apply() { orvane_media_volume_apply(_Volume, _Muted ? 1 : 0); }

void WebMediaVolume::_Report(AudioStreamType stream, VolumeReport report)
{
    if (report == VolumeReport::No)
        return;
    // The volume is read when the task runs: after quick changes to 0.3 and then 0.5, both reports
    // say 0.5.
    _Queue.Post([this, alive = std::weak_ptr<bool>(_Alive), stream] {
        if (alive.lock())
            OnVolumeChanged.Raise(_Volume, stream);
    });
}

}
