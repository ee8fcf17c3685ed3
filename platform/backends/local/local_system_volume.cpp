/*
 * Keeps a volume and a mute flag for each stream and delivers change reports through the
 * main-thread queue. Own changes take effect at once and raise ownChanges; outside changes take
 * effect only when their posted work runs. Posted work remembers the count it saw and does nothing
 * if an own change has raised it since.
 */
#include "platform/backends/local/local_system_volume.h"

#include "platform/core/main_thread_queue.h"

namespace orvane {

LocalSystemVolume::LocalSystemVolume(MainThreadQueue& queue)
    : _Queue(queue)
{
}

LocalSystemVolume::StreamState& LocalSystemVolume::_State(AudioStreamType stream)
{
    // The enum value is the index, so it must stay below the size of _Streams.
    return _Streams[static_cast<std::size_t>(stream)];
}

const LocalSystemVolume::StreamState& LocalSystemVolume::_State(AudioStreamType stream) const
{
    return _Streams[static_cast<std::size_t>(stream)];
}

float LocalSystemVolume::GetVolume(AudioStreamType stream) const { return _State(stream).volume; }

bool LocalSystemVolume::IsMuted(AudioStreamType stream) const { return _State(stream).muted; }

void LocalSystemVolume::SetVolume(AudioStreamType stream, float volume, VolumeReport report)
{
    auto checked = _CheckedVolume(volume);
    auto& state = _State(stream);
    // Setting the present volume is no change: it leaves ownChanges alone, so an outside change
    // still waiting stays valid.
    if (!checked || *checked == state.volume)
        return;
    state.volume = *checked;
    ++state.ownChanges;
    if (report == VolumeReport::Yes)
        _PostOwnReport(stream);
}

void LocalSystemVolume::Unmute(AudioStreamType stream, VolumeReport report)
{
    auto& state = _State(stream);
    if (!state.muted)
        return;
    state.muted = false;
    ++state.ownChanges;
    if (report == VolumeReport::Yes)
        _PostOwnReport(stream);
}

void LocalSystemVolume::_PostOwnReport(AudioStreamType stream)
{
    // After 0.3 and then 0.6 in one go, the first report finds the count moved on and only 0.6 is
    // raised. A later change made without a report silences an earlier one too.
    _Queue.Post([this, alive = std::weak_ptr<bool>(_Alive), stream, seen = _State(stream).ownChanges] {
        if (alive.expired() || _State(stream).ownChanges != seen)
            return;
        OnVolumeChanged.Raise(_State(stream).volume, stream);
    });
}

void LocalSystemVolume::SimulateOutsideChange(float volume, AudioStreamType stream)
{
    auto checked = _CheckedVolume(volume);
    if (!checked)
        return;
    _Queue.Post([this, alive = std::weak_ptr<bool>(_Alive), stream, volume = *checked, seen = _State(stream).ownChanges] {
        if (alive.expired())
            return;
        auto& state = _State(stream);
        if (state.ownChanges != seen || state.volume == volume)
            return;
        state.volume = volume;
        OnVolumeChanged.Raise(volume, stream);
    });
}

void LocalSystemVolume::SimulateOutsideMute(bool muted, AudioStreamType stream)
{
    _Queue.Post([this, alive = std::weak_ptr<bool>(_Alive), stream, muted, seen = _State(stream).ownChanges] {
        if (alive.expired())
            return;
        auto& state = _State(stream);
        // The count is shared by volume and mute, so a SetVolume() that changes the volume also
        // drops a waiting outside mute. Mute changes from outside raise no event.
        if (state.ownChanges == seen)
            state.muted = muted;
    });
}

}
