/*
 * Drives a second libpulse connection from the calling thread. Requests are asynchronous: each
 * starts an operation, `_Run` turns the main loop until it has ended, and a callback meanwhile
 * stores the answer in a struct or flag passed as user data. Nothing is processed between calls,
 * since no thread runs the loop. Writes return true only if the operation ended in time and the
 * server reported success; a read that gets no answer returns a default result.
 */
#include "tests/platform/backends/pulse/pulse_test_client.h"

#include <pulse/context.h>
#include <pulse/ext-stream-restore.h>
#include <pulse/introspect.h>
#include <pulse/mainloop.h>
#include <pulse/operation.h>

#include <cstring>

namespace orvane::testing {

namespace {

using Clock = std::chrono::steady_clock;

// Runs the loop in short steps until `done` holds or the deadline passes.
template <typename Done>
bool Iterate(pa_mainloop* mainloop, Clock::time_point deadline, Done done)
{
    // `done` is tested before the deadline, so a result that came in the last step still counts.
    // Each poll waits at most 10 ms, as the time-out is in microseconds.
    while (!done()) {
        if (Clock::now() > deadline)
            return false;
        if (pa_mainloop_prepare(mainloop, 10'000) < 0 || pa_mainloop_poll(mainloop) < 0 || pa_mainloop_dispatch(mainloop) < 0)
            return false;
    }
    return true;
}

void StoreSuccess(pa_context*, int success, void* flag) { *static_cast<bool*>(flag) = success != 0; }

// The map must have as many channels as VolumeFor sets: two values give stereo, one gives mono.
pa_channel_map MapFor(std::size_t channels)
{
    pa_channel_map map;
    if (channels == 2)
        pa_channel_map_init_stereo(&map);
    else
        pa_channel_map_init_mono(&map);
    return map;
}

pa_cvolume VolumeFor(const std::vector<pa_volume_t>& volumes)
{
    pa_cvolume volume {};
    volume.channels = static_cast<std::uint8_t>(volumes.size());
    for (std::size_t channel = 0; channel < volumes.size(); ++channel)
        volume.values[channel] = volumes[channel];
    return volume;
}

}

std::unique_ptr<PulseTestClient> PulseTestClient::Connect(const std::string& server, std::chrono::milliseconds limit)
{
    std::unique_ptr<PulseTestClient> client(new PulseTestClient());
    client->_Mainloop = pa_mainloop_new();
    client->_Context = pa_context_new(pa_mainloop_get_api(client->_Mainloop), "orvane-test-client");
    // NOAUTOSPAWN keeps libpulse from starting a server itself, so a connection means that the
    // named one answered.
    if (pa_context_connect(client->_Context, server.c_str(), PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0)
        return nullptr;
    auto* context = client->_Context;
    // A failed or closed context also ends the wait, so a refusal does not use up `limit`; the
    // state check below tells it from a ready one.
    bool settled = Iterate(client->_Mainloop, Clock::now() + limit,
        [context] { return !PA_CONTEXT_IS_GOOD(pa_context_get_state(context)) || pa_context_get_state(context) == PA_CONTEXT_READY; });
    if (!settled || pa_context_get_state(context) != PA_CONTEXT_READY)
        return nullptr;
    return client;
}

PulseTestClient::~PulseTestClient()
{
    // The context uses the loop's API, so it has to go before the loop is freed.
    if (_Context) {
        pa_context_disconnect(_Context);
        pa_context_unref(_Context);
    }
    if (_Mainloop)
        pa_mainloop_free(_Mainloop);
}

// True means only that the operation left RUNNING within two seconds; a cancelled one counts as
// well, so success must come from the callback. A null operation is a request libpulse did not
// accept.
bool PulseTestClient::_Run(pa_operation* operation)
{
    if (!operation)
        return false;
    bool finished = Iterate(_Mainloop, Clock::now() + std::chrono::seconds(2),
        [operation] { return pa_operation_get_state(operation) != PA_OPERATION_RUNNING; });
    pa_operation_unref(operation);
    return finished;
}

PulseTestClient::Entry PulseTestClient::ReadEntry(const std::string& name)
{
    struct Search {
        std::string name;
        Entry entry;
    } search { name, {} };
    // Called for each stored entry and a last time with `eol` set, so the wanted name is picked
    // out here. `info` is valid only during the call, which is why the volumes are copied.
    auto onEntry = [](pa_context*, const pa_ext_stream_restore_info* info, int eol, void* data) {
        auto* search = static_cast<Search*>(data);
        if (eol || !info || search->name != info->name)
            return;
        search->entry.exists = true;
        search->entry.volumes.assign(info->volume.values, info->volume.values + info->volume.channels);
        search->entry.muted = info->mute != 0;
    };
    _Run(pa_ext_stream_restore_read(_Context, onEntry, &search));
    return search.entry;
}

bool PulseTestClient::WriteEntry(const std::string& name, const std::vector<pa_volume_t>& volumes, bool muted)
{
    pa_ext_stream_restore_info info {};
    info.name = name.c_str();
    info.channel_map = MapFor(volumes.size());
    info.volume = VolumeFor(volumes);
    info.mute = muted;
    // Reset first, or a true left from an earlier call would pass for success when the callback
    // does not run.
    _Success = false;
    return _Run(pa_ext_stream_restore_write(_Context, PA_UPDATE_REPLACE, &info, 1, 1, StoreSuccess, &_Success)) && _Success;
}

PulseTestClient::Sink PulseTestClient::ReadSink(const std::string& name)
{
    Sink sink;
    auto onSink = [](pa_context*, const pa_sink_info* info, int eol, void* data) {
        if (eol || !info)
            return;
        auto* sink = static_cast<Sink*>(data);
        sink->volumes.assign(info->volume.values, info->volume.values + info->volume.channels);
        sink->muted = info->mute != 0;
    };
    _Run(pa_context_get_sink_info_by_name(_Context, name.c_str(), onSink, &sink));
    return sink;
}

bool PulseTestClient::SetSinkVolume(const std::string& name, const std::vector<pa_volume_t>& volumes)
{
    auto volume = VolumeFor(volumes);
    _Success = false;
    return _Run(pa_context_set_sink_volume_by_name(_Context, name.c_str(), &volume, StoreSuccess, &_Success)) && _Success;
}

bool PulseTestClient::SetSinkMute(const std::string& name, bool muted)
{
    _Success = false;
    return _Run(pa_context_set_sink_mute_by_name(_Context, name.c_str(), muted, StoreSuccess, &_Success)) && _Success;
}

}
