/*
 * Keeps track of two server volumes through libpulse's asynchronous calls. Start sends its
 * requests one at a time and waits for each, then leaves subscriptions behind. From there a change
 * report starts a read; the read's callbacks fill a scratch copy, which replaces the known facts
 * in one step, and the level handler is told. Write sends a change and queues its pending part,
 * and _OnWriteDone takes the parts off the front as answers come. OnLost completes what is still
 * queued when the connection breaks.
 */
#include "platform/backends/pulse/pulse_volume_link.h"

#include "platform/core/log.h"

#include <pulse/operation.h>
#include <pulse/subscribe.h>

#include <algorithm>
#include <cstring>
#include <utility>

namespace orvane {

std::string_view PulseVolumeSourceName(PulseVolumeSource source)
{
    switch (source) {
    case PulseVolumeSource::StreamRestore:
        return "the stream-restore entry of media role event";
    case PulseVolumeSource::DefaultSink:
        return "the default output device";
    }
    return "unknown";
}

namespace {

// Ends the ticket on both paths, whether or not a report was asked for. It moves the callback out,
// so each write may pass here once.
void Finish(PulsePendingWrite& pending)
{
    if (pending.onTaken)
        pending.ticket.Complete(std::move(pending.onTaken));
    else
        pending.ticket.Release();
}

pa_volume_t LoudestChannel(const pa_cvolume& volume)
{
    // A volume without channels or with invalid values counts as full. Otherwise channels of 32768
    // and 49152 give 49152, and an amplified 98304 is cut to 65536.
    if (volume.channels == 0 || !pa_cvolume_valid(&volume))
        return PA_VOLUME_NORM;
    return std::min<pa_volume_t>(pa_cvolume_max(&volume), PA_VOLUME_NORM);
}

}

PulseVolumeLink::PulseVolumeLink(PulseConnection& connection)
    : _Connection(connection)
{
}

PulseVolumeSource PulseVolumeLink::ChooseSource(std::string_view serverName, bool hasStreamRestore)
{
    // PipeWire's pulse server names itself "PulseAudio (on PipeWire x.y.z)". It stores
    // stream-restore writes but never sends their change reports, so outside changes would never
    // reach the app; its device volume reports do arrive.
    if (!hasStreamRestore || serverName.find("PipeWire") != std::string_view::npos)
        return PulseVolumeSource::DefaultSink;
    return PulseVolumeSource::StreamRestore;
}

PulseFailure PulseVolumeLink::Start(std::optional<PulseVolumeSource> forced, Clock::time_point deadline)
{
    auto* context = _Connection.Context();
    // The device read comes first because it also brings the server's name, which the choice of
    // source below depends on.
    _ReadSink();
    if (auto failure = _WaitForRead(_SinkRead, deadline); failure != PulseFailure::None)
        return failure;
    if (auto failure = _Await(pa_ext_stream_restore_test(context, &_OnStreamRestoreVersion, this), deadline); failure != PulseFailure::None)
        return failure;
    _Source = forced.value_or(ChooseSource(_ServerName, _HasStreamRestore));
    if (_Source == PulseVolumeSource::StreamRestore && !_HasStreamRestore)
        return PulseFailure::RequestFailed;
    if (_Source == PulseVolumeSource::DefaultSink && !_Sink.exists)
        return PulseFailure::NoSink;

    if (_Source == PulseVolumeSource::StreamRestore) {
        _ReadEntry();
        if (auto failure = _WaitForRead(_EntryRead, deadline); failure != PulseFailure::None)
            return failure;
        pa_ext_stream_restore_set_subscribe_cb(context, &_OnEntriesChanged, this);
        if (auto failure = _Await(pa_ext_stream_restore_subscribe(context, 1, nullptr, nullptr), deadline); failure != PulseFailure::None)
            return failure;
    }
    pa_context_set_subscribe_callback(context, &_OnServerEvent, this);
    // Server events are needed besides device events, since a switch to another default device is
    // reported as a change of the server.
    auto mask = static_cast<pa_subscription_mask_t>(PA_SUBSCRIPTION_MASK_SINK | PA_SUBSCRIPTION_MASK_SERVER);
    return _Await(pa_context_subscribe(context, mask, nullptr, nullptr), deadline);
}

PulseFailure PulseVolumeLink::_WaitForRead(const ReadState& read, Clock::time_point deadline)
{
    // Waits for the flag rather than for one operation: a device read takes two requests, and a
    // read marked `again` sets the flag once more before it signals.
    if (_Connection.WaitUntil([&read] { return !read.inFlight; }, deadline))
        return PulseFailure::None;
    return _Connection.IsReady() ? PulseFailure::TimedOut : PulseFailure::Unreachable;
}

PulseFailure PulseVolumeLink::_Await(pa_operation* operation, Clock::time_point deadline)
{
    if (!operation)
        return PulseFailure::RequestFailed;
    if (_Connection.Await(operation, deadline))
        return PulseFailure::None;
    return _Connection.IsReady() ? PulseFailure::TimedOut : PulseFailure::Unreachable;
}

PulseVolumeLevel PulseVolumeLink::Level(PulseVolumeTarget target) const
{
    if (target == PulseVolumeTarget::EventEntry) {
        // An entry that does not exist yet, or exists without a volume, plays event sounds at full
        // volume.
        if (!_Entry.exists)
            return {};
        return { LoudestChannel(_Entry.volume), _Entry.muted };
    }
    if (!_Sink.exists)
        return {};
    return { LoudestChannel(_Sink.volume), _Sink.muted };
}

void PulseVolumeLink::_OnStreamRestoreVersion(pa_context*, std::uint32_t version, void* self)
{
    // libpulse reports a missing extension as the invalid version.
    static_cast<PulseVolumeLink*>(self)->_HasStreamRestore = version != PA_INVALID_INDEX;
}

void PulseVolumeLink::_ReadEntry()
{
    if (_EntryRead.inFlight) {
        _EntryRead.again = true;
        return;
    }
    auto* operation = pa_ext_stream_restore_read(_Connection.Context(), &_OnEntryInfo, this);
    if (!operation)
        return;
    pa_operation_unref(operation);
    // Can be set after sending, because the callback runs on the loop thread, which is either this
    // thread or held off by the lock. The cleared scratch makes an entry missing from the answer
    // count as not existing.
    _EntryRead = { true, false, Writes(PulseVolumeTarget::EventEntry) };
    _EntryScratch = {};
}

void PulseVolumeLink::_OnEntryInfo(pa_context*, const pa_ext_stream_restore_info* info, int eol, void* self)
{
    auto* link = static_cast<PulseVolumeLink*>(self);
    // libpulse calls this with eol 0 for each entry of the database and once more with eol nonzero
    // at the end. The info is valid only during the call, so its strings are copied.
    if (eol == 0) {
        if (info && info->name && std::strcmp(info->name, EVENT_ENTRY) == 0) {
            auto& facts = link->_EntryScratch;
            facts.exists = true;
            facts.channelMap = info->channel_map;
            facts.volume = info->volume;
            facts.device = info->device ? info->device : "";
            facts.muted = info->mute != 0;
        }
        return;
    }
    // A read that failed (eol < 0) keeps what was known.
    if (eol > 0)
        link->_Entry = link->_EntryScratch;
    // The state is cleared first, since _ReadEntry would otherwise see a read in flight and only
    // mark it again. If another read is due, this level is not passed on, as the next one is
    // newer.
    auto read = std::exchange(link->_EntryRead, {});
    if (read.again)
        link->_ReadEntry();
    else if (eol > 0 && link->_OnLevel)
        link->_OnLevel(PulseVolumeTarget::EventEntry, link->Level(PulseVolumeTarget::EventEntry), read.writesSeen);
    link->_Connection.Signal();
}

void PulseVolumeLink::_OnEntriesChanged(pa_context*, void* self)
{
    // The report carries no data, and comes for any entry of the database.
    static_cast<PulseVolumeLink*>(self)->_ReadEntry();
}

void PulseVolumeLink::_ReadSink()
{
    if (_SinkRead.inFlight) {
        _SinkRead.again = true;
        return;
    }
    // The default device may have changed since the last read: ask the server for it first.
    auto* operation = pa_context_get_server_info(_Connection.Context(), &_OnServerInfo, this);
    if (!operation)
        return;
    pa_operation_unref(operation);
    _SinkRead = { true, false, Writes(PulseVolumeTarget::DefaultSink) };
    _SinkScratch = {};
}

// One device read spans this callback and _OnSinkInfo. Each way out must either send the second
// request or call _FinishSinkRead; otherwise inFlight would stay set and later reads would only be
// marked.
void PulseVolumeLink::_OnServerInfo(pa_context* context, const pa_server_info* info, void* self)
{
    auto* link = static_cast<PulseVolumeLink*>(self);
    if (!info) {
        link->_FinishSinkRead(std::nullopt);
        return;
    }
    link->_ServerName = info->server_name ? info->server_name : "";
    link->_ServerVersion = info->server_version ? info->server_version : "";
    if (!info->default_sink_name || !*info->default_sink_name) {
        // No default device is a valid answer and replaces what was known, whereas nullopt above
        // means a failed request and keeps it.
        link->_FinishSinkRead(SinkFacts {});
        return;
    }
    auto* operation = pa_context_get_sink_info_by_name(context, info->default_sink_name, &_OnSinkInfo, self);
    if (!operation) {
        link->_FinishSinkRead(std::nullopt);
        return;
    }
    pa_operation_unref(operation);
}

void PulseVolumeLink::_OnSinkInfo(pa_context*, const pa_sink_info* info, int eol, void* self)
{
    auto* link = static_cast<PulseVolumeLink*>(self);
    if (eol == 0) {
        if (info) {
            auto& facts = link->_SinkScratch;
            facts.exists = true;
            facts.name = info->name ? info->name : "";
            facts.index = info->index;
            facts.volume = info->volume;
            facts.muted = info->mute != 0;
        }
        return;
    }
    // The server names a default device that is gone (eol < 0): there is none to follow.
    link->_FinishSinkRead(link->_SinkScratch);
}

void PulseVolumeLink::_FinishSinkRead(std::optional<SinkFacts> facts)
{
    if (facts)
        _Sink = std::move(*facts);
    auto read = std::exchange(_SinkRead, {});
    // Moving from facts leaves its bool unchanged, so facts->exists can still be read here.
    // Without a device the handler is not called, and the app keeps its last value.
    if (read.again)
        _ReadSink();
    else if (facts && facts->exists && _OnLevel)
        _OnLevel(PulseVolumeTarget::DefaultSink, Level(PulseVolumeTarget::DefaultSink), read.writesSeen);
    _Connection.Signal();
}

void PulseVolumeLink::_OnServerEvent(pa_context*, pa_subscription_event_type_t type, std::uint32_t index, void* self)
{
    auto* link = static_cast<PulseVolumeLink*>(self);
    // The type packs the facility together with the kind of change, so only the facility bits are
    // compared. Removal of the followed device matches by index too, and the read then finds the
    // new default or none.
    auto facility = type & PA_SUBSCRIPTION_EVENT_FACILITY_MASK;
    // Other devices' changes do not matter, unless there is no default device yet.
    bool ours = facility == PA_SUBSCRIPTION_EVENT_SERVER || !link->_Sink.exists || index == link->_Sink.index;
    if (ours)
        link->_ReadSink();
}

void PulseVolumeLink::Write(PulseVolumeLevel level, PulseVolumeChange change, PulsePendingWrite pending)
{
    // Counted even when nothing is sent: a read already under way carries the older count, so its
    // level cannot replace the app's new value.
    ++_Writes[_Index(pending.target)];
    if (_Lost) {
        Finish(pending);
        return;
    }
    auto* operation = pending.target == PulseVolumeTarget::EventEntry ? _WriteEntry(level) : _WriteSink(level, change);
    if (!operation) {
        DebugLog::Warning("System volume: could not send a change to the sound server" + _Reason() + "; keeping it in this process");
        Finish(pending);
        return;
    }
    // Dropping the reference does not cancel the request. Its answer cannot come before the push
    // below, because the caller holds the connection's lock.
    pa_operation_unref(operation);
    _PendingWrites.push_back(std::move(pending));
}

pa_operation* PulseVolumeLink::_WriteEntry(PulseVolumeLevel level)
{
    // An entry is written whole, so channel map, device and mute go along with the volume; map and
    // device come from the last read, to keep what was stored.
    pa_ext_stream_restore_info info {};
    info.name = EVENT_ENTRY;
    if (_Entry.exists && pa_channel_map_valid(&_Entry.channelMap))
        info.channel_map = _Entry.channelMap;
    else
        pa_channel_map_init_mono(&info.channel_map);
    // Scaling the stored channels keeps their balance; the loudest one gets the new level.
    if (_Entry.exists && _Entry.volume.channels == info.channel_map.channels && pa_cvolume_valid(&_Entry.volume)) {
        info.volume = _Entry.volume;
        // Stored channels of 65536 and 32768, scaled to 32768, become 32768 and 16384.
        pa_cvolume_scale(&info.volume, level.volume);
    } else {
        pa_cvolume_set(&info.volume, info.channel_map.channels, level.volume);
    }
    info.device = _Entry.device.empty() ? nullptr : _Entry.device.c_str();
    info.mute = level.muted;
    // Replace, never set: setting would wipe every other program's entry of the database.
    return pa_ext_stream_restore_write(_Connection.Context(), PA_UPDATE_REPLACE, &info, 1, 1, &_OnWriteDone, this);
}

pa_operation* PulseVolumeLink::_WriteSink(PulseVolumeLevel level, PulseVolumeChange change)
{
    if (!_Sink.exists)
        return nullptr;
    auto* context = _Connection.Context();
    if (change == PulseVolumeChange::Unmute)
        return pa_context_set_sink_mute_by_name(context, _Sink.name.c_str(), 0, &_OnWriteDone, this);
    pa_cvolume volume = _Sink.volume;
    pa_cvolume_scale(&volume, level.volume);
    return pa_context_set_sink_volume_by_name(context, _Sink.name.c_str(), &volume, &_OnWriteDone, this);
}

void PulseVolumeLink::_OnWriteDone(pa_context*, int success, void* self)
{
    auto* link = static_cast<PulseVolumeLink*>(self);
    if (link->_PendingWrites.empty())
        return;
    auto pending = std::move(link->_PendingWrites.front());
    link->_PendingWrites.pop_front();
    if (success) {
        Finish(pending);
        return;
    }
    // The app's value is not the server's now: read the server's back, which reports it as a change.
    DebugLog::Warning("System volume: the sound server refused a change" + link->_Reason());
    // This read carries a count that includes the refused write, so the main thread accepts its
    // level unless another write follows.
    if (pending.target == PulseVolumeTarget::EventEntry)
        link->_ReadEntry();
    else
        link->_ReadSink();
    // Released without onTaken: the change was not taken, so its report is dropped.
    pending.ticket.Release();
}

std::string PulseVolumeLink::_Reason() const
{
    auto error = _Connection.LastError();
    return error.empty() ? std::string() : " (" + error + ")";
}

void PulseVolumeLink::OnLost()
{
    // Set so that a later Write completes at once instead of queueing for an answer that will not
    // come.
    _Lost = true;
    for (auto& pending : _PendingWrites)
        Finish(pending);
    _PendingWrites.clear();
}

}
