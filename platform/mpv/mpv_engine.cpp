/*
 * Runs one libmpv core and turns its events into listener calls on the main thread. Start builds
 * it in a fixed order: options, initialisation, renderer, observed properties and last the event
 * thread. That thread loops in _Run and passes results to _Deliver or _Post, which queue them for
 * the listener. Open returns a playlist entry id, and the opening, position, length and ending
 * reports carry such an id, so the listener can tell old media from new. _Opening holds a work
 * ticket for each unanswered entry; both threads use it, under _Mutex.
 */
#include "platform/mpv/mpv_engine.h"

#include "platform/log.h"
#include "platform/mpv/mpv_frame_renderer.h"

#include <mpv/client.h>

#include <cctype>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

namespace orvane {

namespace {

// Each value is the id mpv hands back as reply_userdata with a change, so _OnPropertyChange can
// switch on it without comparing names.
enum ObservedProperty : std::uint64_t {
    TIME_POS = 1,
    DURATION,
    DISPLAY_WIDTH,
    DISPLAY_HEIGHT,
};

// Rounds to the nearest millisecond instead of cutting off: 1.9996 seconds gives 2000, not 1999.
std::int64_t SecondsToMilliseconds(double seconds) { return std::llround(seconds * 1000.0); }

// Gives 0 when mpv cannot supply the property, as for the width of a file with sound only. The
// caller cannot tell that from a real 0.
std::int64_t ReadInt(mpv_handle* handle, const char* name)
{
    std::int64_t value = 0;
    return mpv_get_property(handle, name, MPV_FORMAT_INT64, &value) >= 0 ? value : 0;
}

// Also 0 on failure, so a stream of unknown duration is reported with length 0.
std::int64_t ReadMilliseconds(mpv_handle* handle, const char* name)
{
    double seconds = 0;
    return mpv_get_property(handle, name, MPV_FORMAT_DOUBLE, &seconds) >= 0 ? SecondsToMilliseconds(seconds) : 0;
}

// What the player needs of mpv, and nothing of what a desktop mpv does on its own: no on-screen
// controller or console, no keyboard bindings, no user configuration or scripts, no screensaver
// handling (the app sets the sleep time-out itself), no remembered positions, no cover art shown
// as video. Video goes only to the render API.
std::vector<std::pair<const char*, std::string>> CoreOptions(const MpvEngine::Options& options)
{
    // "idle" keeps the core running with nothing loaded, so one engine can open media again after
    // a stop or an end. "keep-open" is off so that playback reaching the end unloads the file and
    // brings the end event that _OnEndFile reports.
    std::vector<std::pair<const char*, std::string>> list = {
        { "vo", "libmpv" },
        { "idle", "yes" },
        { "keep-open", "no" },
        { "force-window", "no" },
        { "config", "no" },
        { "terminal", "no" },
        { "osc", "no" },
        { "load-scripts", "no" },
        { "load-stats-overlay", "no" },
        { "load-osd-console", "no" },
        { "load-auto-profiles", "no" },
        { "input-default-bindings", "no" },
        { "input-vo-keyboard", "no" },
        { "osd-level", "0" },
        { "sub-auto", "no" },
        { "audio-display", "no" },
        { "resume-playback", "no" },
        { "save-position-on-quit", "no" },
        { "stop-screensaver", "no" },
        { "hwdec", "no" },
        { "hr-seek", "yes" },
        { "network-timeout", "20" },
        { "ytdl", options.resolveWebPages ? "yes" : "no" },
    };
    if (!options.audioOutput.empty())
        list.emplace_back("ao", options.audioOutput);
    return list;
}

}

std::unique_ptr<MpvEngine> MpvEngine::Start(const Options& options, MainThreadQueue& queue, Listener& listener,
    std::weak_ptr<void> alive)
{
    // mpv refuses to start under a locale that writes numbers with a decimal comma (a toolkit may
    // have set the whole locale from the environment). Only number formatting goes back to "C".
    if (std::strcmp(std::setlocale(LC_NUMERIC, nullptr), "C") != 0)
        std::setlocale(LC_NUMERIC, "C");

    mpv_handle* handle = mpv_create();
    if (!handle) {
        DebugLog::Error("MediaPlayer: mpv could not be created");
        return nullptr;
    }
    // The options must go in before mpv_initialize, since "config", for one, has no effect after
    // it. A refused option is logged and the start goes on without it.
    for (auto& [name, value] : CoreOptions(options)) {
        int result = mpv_set_option_string(handle, name, value.c_str());
        if (result < 0)
            DebugLog::Warning(std::string("MediaPlayer: mpv option ") + name + "=" + value + " refused: " + mpv_error_string(result));
    }
    mpv_request_log_messages(handle, "error");
    int result = mpv_initialize(handle);
    if (result < 0) {
        DebugLog::Error(std::string("MediaPlayer: mpv could not start: ") + mpv_error_string(result));
        // No engine owns the handle yet, so it is destroyed here. After the next step the engine's
        // destructor does this.
        mpv_terminate_destroy(handle);
        return nullptr;
    }

    auto engine = std::unique_ptr<MpvEngine>(new MpvEngine(handle, queue, listener, std::move(alive)));
    // Frames come many a second; one pending notice at a time is enough for the view. The flag is
    // shared with the posted work, which may run after the engine is gone.
    auto noticePending = std::make_shared<std::atomic<bool>>(false);
    // The callback holds a plain pointer to the engine. This relies on the destructor resetting
    // the renderer while the engine still exists.
    engine->_Renderer = MpvFrameRenderer::Create(handle, [engine = engine.get(), noticePending] {
        if (!noticePending->exchange(true))
            engine->_Post([noticePending](Listener& target) {
                // Cleared before the call, so a frame that arrives while the listener is handling
                // this one posts a new notice instead of being swallowed.
                noticePending->store(false);
                target.OnEngineFrame();
            });
    });
    // Returning destroys the engine. Its destructor allows for a thread that was never started and
    // still ends the core.
    if (!engine->_Renderer)
        return nullptr;

    mpv_observe_property(handle, TIME_POS, "time-pos", MPV_FORMAT_DOUBLE);
    mpv_observe_property(handle, DURATION, "duration", MPV_FORMAT_DOUBLE);
    mpv_observe_property(handle, DISPLAY_WIDTH, "dwidth", MPV_FORMAT_INT64);
    mpv_observe_property(handle, DISPLAY_HEIGHT, "dheight", MPV_FORMAT_INT64);
    // Started last, because _Run uses _Renderer without a null check and may get an event at once.
    engine->_EventThread = std::thread([raw = engine.get()] { raw->_Run(); });
    return engine;
}

MpvEngine::MpvEngine(mpv_handle* handle, MainThreadQueue& queue, Listener& listener, std::weak_ptr<void> alive)
    : _Handle(handle)
    , _Queue(queue)
    , _Listener(listener)
    , _Alive(std::move(alive))
{
}

MpvEngine::~MpvEngine()
{
    // The flag must be set before the wakeup: _Run waits without a time limit and, once woken,
    // looks at the flag to decide whether to return. After the join no event handler can touch the
    // renderer or the handle, so both can be torn down.
    _Quitting = true;
    mpv_wakeup(_Handle);
    if (_EventThread.joinable())
        _EventThread.join();
    {
        std::lock_guard lock(_Mutex);
        _Opening.clear();
    }
    // The render context must go before the core it belongs to.
    _Renderer.reset();
    mpv_terminate_destroy(_Handle);
}

// Returns the entry id of the load, or 0 if mpv refused it or named no entry. A positive id only
// means that the load was accepted; whether the media opens is reported later through the
// listener.
std::int64_t MpvEngine::Open(const std::string& target, bool paused)
{
    // Held across the load command, because the event thread may learn the fate of the new entry
    // before its ticket is stored below. _Deliver then waits for this lock and finds the ticket.
    std::lock_guard lock(_Mutex);
    // Whatever was opening before is replaced: its answer is no longer awaited.
    _Opening.clear();
    int pause = paused ? 1 : 0;
    // Set before the load, so that media opened paused does not start playing for a moment.
    mpv_set_property(_Handle, "pause", MPV_FORMAT_FLAG, &pause);

    const char* arguments[] = { "loadfile", target.c_str(), "replace", nullptr };
    mpv_node reply {};
    int result = mpv_command_ret(_Handle, arguments, &reply);
    if (result < 0) {
        DebugLog::Warning(std::string("MediaPlayer: mpv refused to load the media: ") + mpv_error_string(result));
        return 0;
    }
    std::int64_t entry = 0;
    // The command answers with a map. Its "playlist_entry_id" is the same id that the start and
    // end events carry, which is how they are matched to this call.
    if (reply.format == MPV_FORMAT_NODE_MAP) {
        for (int i = 0; i < reply.u.list->num; ++i) {
            if (std::strcmp(reply.u.list->keys[i], "playlist_entry_id") == 0 && reply.u.list->values[i].format == MPV_FORMAT_INT64)
                entry = reply.u.list->values[i].u.int64;
        }
    }
    // The map's contents belong to mpv's allocator and must be freed here; the id has been copied
    // out by now.
    mpv_free_node_contents(&reply);
    if (entry <= 0) {
        DebugLog::Warning("MediaPlayer: mpv gave no playlist entry for the media");
        return 0;
    }
    _LatestEntry = entry;
    _Opening.emplace(entry, _Queue.StartWork());
    return entry;
}

void MpvEngine::Stop()
{
    {
        std::lock_guard lock(_Mutex);
        // With its ticket gone, the entry's end event goes out as an ordinary post. The lock is
        // released before the command is sent.
        _Opening.clear();
    }
    _Command({ "stop" });
}

void MpvEngine::SetPaused(bool paused)
{
    int pause = paused ? 1 : 0;
    mpv_set_property(_Handle, "pause", MPV_FORMAT_FLAG, &pause);
}

void MpvEngine::Seek(std::int64_t positionMs)
{
    // Seconds written without the locale, which may use a decimal comma.
    char seconds[32] {};
    // 1500 ms becomes "1.500". The largest 64-bit position needs 16 digits, the point and three
    // decimals, so it fits; one byte is held back for the terminator.
    auto written = std::to_chars(seconds, seconds + sizeof(seconds) - 1, static_cast<double>(positionMs) / 1000.0,
        std::chars_format::fixed, 3);
    *written.ptr = '\0';
    _Command({ "seek", seconds, "absolute+exact" });
}

void MpvEngine::ClearPicture() { _Renderer->Clear(_LatestEntry); }

std::shared_ptr<const VideoFrame> MpvEngine::CurrentFrame() const { return _Renderer->CurrentFrame(); }

// mpv finds the end of the arguments by a null pointer, which is added here. A failure is only
// logged, so Stop and Seek do not learn of it.
void MpvEngine::_Command(std::initializer_list<const char*> arguments)
{
    std::vector<const char*> list(arguments);
    list.push_back(nullptr);
    int result = mpv_command(_Handle, list.data());
    if (result < 0)
        DebugLog::Info(std::string("MediaPlayer: mpv command ") + list.front() + " failed: " + mpv_error_string(result));
}

void MpvEngine::_Run()
{
    for (;;) {
        // Blocks until there is an event or a wakeup. The event and its data stay valid only until
        // the next call, so whatever is posted must be copied out first.
        mpv_event* event = mpv_wait_event(_Handle, -1);
        if (_Quitting || event->event_id == MPV_EVENT_SHUTDOWN)
            return;
        switch (event->event_id) {
        case MPV_EVENT_START_FILE:
            // File-loaded and property events carry no entry id, so they are credited to the entry
            // that started last.
            _StartedEntry = static_cast<mpv_event_start_file*>(event->data)->playlist_entry_id;
            _Renderer->OnEntryStarted(_StartedEntry);
            break;
        case MPV_EVENT_FILE_LOADED:
            _OnFileLoaded();
            break;
        case MPV_EVENT_END_FILE:
            _OnEndFile(*static_cast<mpv_event_end_file*>(event->data));
            break;
        case MPV_EVENT_PROPERTY_CHANGE:
            _OnPropertyChange(event->reply_userdata, *static_cast<mpv_event_property*>(event->data));
            break;
        case MPV_EVENT_LOG_MESSAGE: {
            auto* message = static_cast<mpv_event_log_message*>(event->data);
            std::string text = message->text;
            while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
                text.pop_back();
            // mpv's own reports (audio output probing, ALSA through it) are library chatter: the
            // player's failures reach the app as events.
            if (!text.empty())
                DebugLog::Library(std::string("mpv/") + message->prefix, text);
            break;
        }
        default:
            break;
        }
    }
}

void MpvEngine::_OnFileLoaded()
{
    // A web address may expand to a playlist; only its first item is played, never the rest.
    _Command({ "playlist-clear" });
    int width = static_cast<int>(ReadInt(_Handle, "width"));
    int height = static_cast<int>(ReadInt(_Handle, "height"));
    std::int64_t length = ReadMilliseconds(_Handle, "duration");
    _Deliver(_StartedEntry, [entry = _StartedEntry, width, height, length](Listener& target) {
        target.OnEngineOpened(entry, width, height, length);
    });
}

void MpvEngine::_OnEndFile(const mpv_event_end_file& end)
{
    std::int64_t entry = end.playlist_entry_id;
    switch (end.reason) {
    case MPV_END_FILE_REASON_EOF:
        _Deliver(entry, [entry](Listener& target) { target.OnEngineEnded(entry, MpvEnd::Finished, {}); });
        break;
    case MPV_END_FILE_REASON_STOP:
        _Deliver(entry, [entry](Listener& target) { target.OnEngineEnded(entry, MpvEnd::Stopped, {}); });
        break;
    case MPV_END_FILE_REASON_ERROR: {
        std::string error = mpv_error_string(end.error);
        _Deliver(entry, [entry, error](Listener& target) { target.OnEngineEnded(entry, MpvEnd::Failed, error); });
        break;
    }
    // The entry was a playlist, and mpv put its items in its place. If entry 3 expands to items
    // from 4 on, the ticket moves from 3 to 4, so the load stays unanswered until 4 opens or ends.
    // An entry that has no ticket any more, for instance after a newer Open, only gets the
    // redirect report.
    case MPV_END_FILE_REASON_REDIRECT: {
        if (end.playlist_insert_num_entries <= 0) {
            _Deliver(entry, [entry](Listener& target) { target.OnEngineEnded(entry, MpvEnd::Failed, "empty playlist"); });
            break;
        }
        std::int64_t next = end.playlist_insert_id;
        {
            std::lock_guard lock(_Mutex);
            auto found = _Opening.find(entry);
            if (found != _Opening.end()) {
                auto ticket = std::move(found->second);
                _Opening.erase(found);
                _Opening.emplace(next, std::move(ticket));
            }
        }
        _Post([entry, next](Listener& target) { target.OnEngineRedirected(entry, next); });
        break;
    }
    // Other reasons, such as the core quitting, are not reported.
    default:
        break;
    }
}

void MpvEngine::_OnPropertyChange(std::uint64_t property, const mpv_event_property& change)
{
    // mpv also sends a change when a property becomes unavailable, and then there is no value to
    // read. Position and length skip such a change, while a missing width or height counts as 0.
    bool present = change.format != MPV_FORMAT_NONE && change.data;
    std::int64_t entry = _StartedEntry;
    switch (property) {
    case TIME_POS:
        if (present) {
            auto position = SecondsToMilliseconds(*static_cast<double*>(change.data));
            _Post([entry, position](Listener& target) { target.OnEnginePosition(entry, position); });
        }
        break;
    case DURATION:
        if (present) {
            auto length = SecondsToMilliseconds(*static_cast<double*>(change.data));
            _Post([entry, length](Listener& target) { target.OnEngineLength(entry, length); });
        }
        break;
    case DISPLAY_WIDTH:
    case DISPLAY_HEIGHT: {
        int size = present ? static_cast<int>(*static_cast<std::int64_t*>(change.data)) : 0;
        (property == DISPLAY_WIDTH ? _VideoWidth : _VideoHeight) = size;
        // Width and height arrive as separate events, so a change from 1280x720 to 1920x1080 can
        // pass through 1920x720 here.
        _Renderer->SetVideoSize(_VideoWidth, _VideoHeight);
        break;
    }
    default:
        break;
    }
}

// Sends a result that may be the answer an Open is waiting for. The first result for an entry
// takes its ticket and completes it; later ones, such as the end after a successful opening, find
// none and are posted normally. The ticket is moved out under the lock, so it can be completed
// only once, and Complete runs after the lock is released.
void MpvEngine::_Deliver(std::int64_t entry, std::function<void(Listener&)> work)
{
    std::optional<WorkTicket> ticket;
    {
        std::lock_guard lock(_Mutex);
        auto found = _Opening.find(entry);
        if (found != _Opening.end()) {
            ticket.emplace(std::move(found->second));
            _Opening.erase(found);
        }
    }
    if (!ticket) {
        _Post(std::move(work));
        return;
    }
    // Completing the ticket puts the answer in the queue before the clock is let go.
    ticket->Complete([alive = _Alive, listener = &_Listener, work = std::move(work)] {
        if (alive.lock())
            work(*listener);
    });
}

void MpvEngine::_Post(std::function<void(Listener&)> work)
{
    // The token is tested when the work runs, not when it is posted, so work still queued when the
    // listener goes away does nothing.
    _Queue.Post([alive = _Alive, listener = &_Listener, work = std::move(work)] {
        if (alive.lock())
            work(*listener);
    });
}

}
