/*
 * Answers volume and mute queries from a local copy of two server levels, so reading them needs no
 * request. Connect opens the connection, lets the link read the levels, copies them and then
 * installs the handlers. An own change updates the copy first and then goes through _Send to the
 * link; a level read on the loop thread comes back through the queue to _OnLevelRead. Two counters
 * sort out what is outdated: ownChanges drops reports to listeners, the link's write count drops
 * levels read too early.
 */
#include "platform/backends/pulse/pulse_system_volume.h"

#include "platform/core/log.h"
#include "platform/core/main_thread_queue.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace orvane {

// Clamps before scaling, so the result lies between 0 and PA_VOLUME_NORM (65536): 0.5 gives 32768,
// and 1.5 gives full volume, not amplification.
pa_volume_t PulseSystemVolume::ToPulseVolume(float volume)
{
    return static_cast<pa_volume_t>(std::lround(std::clamp(volume, 0.0f, 1.0f) * PA_VOLUME_NORM));
}

float PulseSystemVolume::FromPulseVolume(pa_volume_t volume)
{
    return static_cast<float>(std::min(volume, PA_VOLUME_NORM)) / static_cast<float>(PA_VOLUME_NORM);
}

PulseResult<PulseSystemVolume> PulseSystemVolume::Connect(MainThreadQueue& queue, const PulseVolumeOptions& options)
{
    auto deadline = PulseConnection::Clock::now() + options.connectLimit;
    PulseResult<PulseSystemVolume> result;
    auto opened = PulseConnection::Open(options.server, deadline);
    if (!opened) {
        result.failure = opened.failure;
        result.detail = std::move(opened.detail);
        return result;
    }
    std::unique_ptr<PulseSystemVolume> volume(new PulseSystemVolume(queue, std::move(opened.value)));
    {
        // Held until both handlers are set: otherwise the loop thread could handle a change after
        // the levels are copied, with no handler to pass it on.
        PulseConnection::Lock lock(*volume->_Connection);
        result.failure = volume->_Link->Start(options.systemSource, deadline);
        if (result.failure != PulseFailure::None) {
            result.detail = volume->_Connection->LastError();
            return result;
        }
        for (auto target : { PulseVolumeTarget::EventEntry, PulseVolumeTarget::DefaultSink }) {
            auto level = volume->_Link->Level(target);
            auto& state = volume->_State(target);
            state.pulseVolume = level.volume;
            state.volume = FromPulseVolume(level.volume);
            state.muted = level.muted;
        }
        // Both handlers run on the loop thread, which the destructor stops before anything else
        // goes; what they post runs on the main thread only while the object lives.
        auto* self = volume.get();
        std::weak_ptr<bool> alive = volume->_Alive;
        volume->_Link->SetOnLevel([self, alive, &queue](PulseVolumeTarget target, PulseVolumeLevel level, std::uint64_t writesSeen) {
            queue.Post([self, alive, target, level, writesSeen] {
                if (!alive.expired())
                    self->_OnLevelRead(target, level, writesSeen);
            });
        });
        volume->_Connection->SetOnLost([self, alive, &queue] {
            // Pending writes end at once on the loop thread. Until the posted work clears
            // _Connected, new changes still reach the link, which completes them itself.
            self->_Link->OnLost();
            queue.Post([self, alive] {
                if (!alive.expired())
                    self->_OnServerLost();
            });
        });
    }
    DebugLog::Info("System volume: sound server \"" + volume->ServerName() + "\" " + volume->_Link->ServerVersion()
        + ", system sounds on " + std::string(PulseVolumeSourceName(volume->SystemSource())));
    result.value = std::move(volume);
    return result;
}

// _Link needs *_Connection, so _Connection must stay declared before it in the class: members are
// initialised in that order.
PulseSystemVolume::PulseSystemVolume(MainThreadQueue& queue, std::unique_ptr<PulseConnection> connection)
    : _Queue(queue)
    , _Connection(std::move(connection))
    , _Link(std::make_unique<PulseVolumeLink>(*_Connection))
{
}

PulseSystemVolume::~PulseSystemVolume()
{
    // Stops the loop thread first: no callback may run while the link goes.
    _Connection.reset();
}

PulseVolumeTarget PulseSystemVolume::_TargetOf(AudioStreamType stream) const
{
    // Where the device serves the system stream too, both streams share one state, and a change to
    // either shows in the other.
    if (stream == AudioStreamType::System && SystemSource() == PulseVolumeSource::StreamRestore)
        return PulseVolumeTarget::EventEntry;
    return PulseVolumeTarget::DefaultSink;
}

AudioStreamType PulseSystemVolume::_StreamOf(PulseVolumeTarget target) const
{
    // With one shared target the stream is ambiguous; outside changes are then reported as System,
    // not Master.
    if (target == PulseVolumeTarget::DefaultSink && SystemSource() == PulseVolumeSource::StreamRestore)
        return AudioStreamType::Master;
    return AudioStreamType::System;
}

float PulseSystemVolume::GetVolume(AudioStreamType stream) const { return _State(_TargetOf(stream)).volume; }

bool PulseSystemVolume::IsMuted(AudioStreamType stream) const { return _State(_TargetOf(stream)).muted; }

void PulseSystemVolume::SetVolume(AudioStreamType stream, float volume, VolumeReport report)
{
    auto checked = _CheckedVolume(volume);
    auto target = _TargetOf(stream);
    auto& state = _State(target);
    // Setting the value already held sends nothing and raises nothing, even if a report was asked
    // for.
    if (!checked || *checked == state.volume)
        return;
    state.volume = *checked;
    state.pulseVolume = ToPulseVolume(*checked);
    _Send(stream, target, PulseVolumeChange::Volume, report);
}

void PulseSystemVolume::Unmute(AudioStreamType stream, VolumeReport report)
{
    auto target = _TargetOf(stream);
    auto& state = _State(target);
    if (!state.muted)
        return;
    state.muted = false;
    _Send(stream, target, PulseVolumeChange::Unmute, report);
}

void PulseSystemVolume::_Send(AudioStreamType stream, PulseVolumeTarget target, PulseVolumeChange change, VolumeReport report)
{
    auto& state = _State(target);
    ++state.ownChanges;
    std::function<void()> onTaken;
    if (report == VolumeReport::Yes) {
        // If 0.6 follows 0.4 before the first callback runs, that one captured 1, finds 2 and
        // leaves; the second reports 0.6.
        onTaken = [this, alive = std::weak_ptr<bool>(_Alive), stream, target, seen = state.ownChanges] {
            if (alive.expired() || _State(target).ownChanges != seen)
                return;
            OnVolumeChanged.Raise(_State(target).volume, stream);
        };
    }
    if (!_Connected) {
        if (onTaken)
            _Queue.Post(std::move(onTaken));
        return;
    }
    PulseConnection::Lock lock(*_Connection);
    _Link->Write({ state.pulseVolume, state.muted }, change, { _Queue.StartWork(), target, std::move(onTaken) });
}

void PulseSystemVolume::_OnLevelRead(PulseVolumeTarget target, PulseVolumeLevel level, std::uint64_t writesSeen)
{
    // A read sent before the latest own write shows the server as it was; the read that the
    // write's own report causes brings the current level.
    if (!_Connected || writesSeen != _Link->Writes(target))
        return;
    auto& state = _State(target);
    state.muted = level.muted;
    // Compared in server units, so the echo of an own change is not taken for an outside one: 0.3
    // is sent as 19661, which reads back as about 0.300003, and the stored 0.3 stays.
    if (level.volume == state.pulseVolume)
        return;
    state.pulseVolume = level.volume;
    state.volume = FromPulseVolume(level.volume);
    OnVolumeChanged.Raise(state.volume, _StreamOf(target));
}

void PulseSystemVolume::_OnServerLost()
{
    // Only the first call warns. Afterwards _Send stops using the link and _OnLevelRead ignores
    // levels still queued.
    if (!std::exchange(_Connected, false))
        return;
    DebugLog::Warning("System volume: lost the sound server; keeping the volume in this process");
}

}
