#pragma once

#include "platform/core/main_thread_queue.h"
#include "platform/backends/pulse/pulse_connection.h"

#include <pulse/channelmap.h>
#include <pulse/context.h>
#include <pulse/ext-stream-restore.h>
#include <pulse/introspect.h>
#include <pulse/volume.h>

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>

namespace orvane {

// Where the system-sounds stream lives on the server.
enum class PulseVolumeSource {
    // The stream-restore entry of media role "event": what every event sound is played at.
    StreamRestore,
    // The default output device. Used where the server keeps no stream-restore entries, or keeps
    // them but never reports their changes (PipeWire's pulse server).
    DefaultSink,
};

std::string_view PulseVolumeSourceName(PulseVolumeSource source);

// The two volumes the server keeps for us.
enum class PulseVolumeTarget { EventEntry, DefaultSink };

struct PulseVolumeLevel {
    // The loudest channel, in the server's units, at most PA_VOLUME_NORM (full).
    pa_volume_t volume = PA_VOLUME_NORM;
    bool muted = false;
};

enum class PulseVolumeChange { Volume, Unmute };

// An own change on its way to the server. The ticket keeps the virtual clock waiting until the
// server has taken the change; `onTaken` (may be empty) is then handed to the main thread.
struct PulsePendingWrite {
    WorkTicket ticket;
    PulseVolumeTarget target;
    std::function<void()> onTaken;
};

// The server side of the system volume: reads, writes and change reports of the two targets.
//
// Every member runs on the connection's loop thread or under its lock. Reads are coalesced: while
// one read of a target is in flight, further change reports only mark it for one more read. Each
// read remembers how many own writes of its target had been sent when it was sent; the server
// answers requests in order, so a read sent before the latest own write may show an older level.
class PulseVolumeLink {
public:
    using Clock = PulseConnection::Clock;
    // A target's level as the server reported it, and the own writes that had been sent before the
    // read was. Called on the loop thread.
    using LevelHandler = std::function<void(PulseVolumeTarget, PulseVolumeLevel, std::uint64_t writesSeen)>;

    static constexpr const char* EVENT_ENTRY = "sink-input-by-media-role:event";

    explicit PulseVolumeLink(PulseConnection& connection);

    // Reads the server, chooses where the system stream lives (`forced` overrides the choice),
    // reads both levels and subscribes to their changes. Levels read here are not handed on.
    PulseFailure Start(std::optional<PulseVolumeSource> forced, Clock::time_point deadline);
    static PulseVolumeSource ChooseSource(std::string_view serverName, bool hasStreamRestore);

    PulseVolumeSource Source() const { return _Source; }
    const std::string& ServerName() const { return _ServerName; }
    const std::string& ServerVersion() const { return _ServerVersion; }
    PulseVolumeLevel Level(PulseVolumeTarget target) const;
    void SetOnLevel(LevelHandler handler) { _OnLevel = std::move(handler); }

    // Sends the change; the server's answer completes `pending`. A change that cannot be sent (no
    // connection, no output device) stays in the process: `pending` completes at once.
    void Write(PulseVolumeLevel level, PulseVolumeChange change, PulsePendingWrite pending);
    // Own writes of the target sent so far. Changed only by Write, on the main thread.
    std::uint64_t Writes(PulseVolumeTarget target) const { return _Writes[_Index(target)]; }

    // The connection broke: completes every pending write and sends nothing more.
    void OnLost();

private:
    struct EntryFacts {
        bool exists = false;
        pa_channel_map channelMap {};
        pa_cvolume volume {};
        std::string device;
        bool muted = false;
    };
    struct SinkFacts {
        bool exists = false;
        std::string name;
        std::uint32_t index = PA_INVALID_INDEX;
        pa_cvolume volume {};
        bool muted = false;
    };
    struct ReadState {
        bool inFlight = false;
        bool again = false;
        std::uint64_t writesSeen = 0;
    };

    static std::size_t _Index(PulseVolumeTarget target) { return static_cast<std::size_t>(target); }
    PulseFailure _WaitForRead(const ReadState& read, Clock::time_point deadline);
    PulseFailure _Await(pa_operation* operation, Clock::time_point deadline);

    void _ReadEntry();
    void _ReadSink();
    void _FinishSinkRead(std::optional<SinkFacts> facts);
    pa_operation* _WriteEntry(PulseVolumeLevel level);
    // " (libpulse's words)" for a log line, or nothing.
    std::string _Reason() const;
    pa_operation* _WriteSink(PulseVolumeLevel level, PulseVolumeChange change);

    static void _OnStreamRestoreVersion(pa_context*, std::uint32_t version, void* self);
    static void _OnEntryInfo(pa_context*, const pa_ext_stream_restore_info* info, int eol, void* self);
    static void _OnEntriesChanged(pa_context*, void* self);
    static void _OnServerInfo(pa_context*, const pa_server_info* info, void* self);
    static void _OnSinkInfo(pa_context*, const pa_sink_info* info, int eol, void* self);
    static void _OnServerEvent(pa_context*, pa_subscription_event_type_t type, std::uint32_t index, void* self);
    static void _OnWriteDone(pa_context*, int success, void* self);

    PulseConnection& _Connection;
    PulseVolumeSource _Source = PulseVolumeSource::StreamRestore;
    std::string _ServerName;
    std::string _ServerVersion;
    bool _HasStreamRestore = false;
    bool _Lost = false;
    EntryFacts _Entry;
    EntryFacts _EntryScratch;
    SinkFacts _Sink;
    SinkFacts _SinkScratch;
    ReadState _EntryRead;
    ReadState _SinkRead;
    std::array<std::uint64_t, 2> _Writes {};
    // The server answers in request order, so the front write is the one each answer belongs to.
    std::deque<PulsePendingWrite> _PendingWrites;
    LevelHandler _OnLevel;
};

}
