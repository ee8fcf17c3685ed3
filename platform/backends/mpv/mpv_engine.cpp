#include "platform/backends/mpv/mpv_engine.h"

#include "platform/core/log.h"
#include "platform/backends/mpv/mpv_frame_renderer.h"
#include "platform/backends/mpv/mpv_library.h"


#include <cctype>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstring>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace orvane {

namespace {

enum ObservedProperty : std::uint64_t {
    TIME_POS = 1,
    DURATION,
    DISPLAY_WIDTH,
    DISPLAY_HEIGHT,
};

std::int64_t SecondsToMilliseconds(double seconds) { return std::llround(seconds * 1000.0); }

std::int64_t ReadInt(const MpvLibrary& mpv, mpv_handle* handle, const char* name)
{
    std::int64_t value = 0;
    return mpv.GetProperty(handle, name, MPV_FORMAT_INT64, &value) >= 0 ? value : 0;
}

std::int64_t ReadMilliseconds(const MpvLibrary& mpv, mpv_handle* handle, const char* name)
{
    double seconds = 0;
    return mpv.GetProperty(handle, name, MPV_FORMAT_DOUBLE, &seconds) >= 0 ? SecondsToMilliseconds(seconds) : 0;
}

// What the player needs of mpv, and nothing of what a desktop mpv does on its own: no on-screen
// controller or console, no keyboard bindings, no user configuration or scripts, no screensaver
// handling (the app sets the sleep time-out itself), no remembered positions, no cover art shown
// as video. Video goes only to the render API.
std::vector<std::pair<const char*, std::string>> CoreOptions(const MpvEngine::Options& options)
{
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
        // With no sound device the picture plays on, silently: audio output failure is no playback error.
        { "audio-fallback-to-null", "yes" },
        // A stream's server must prove who it is, as for every other request of the app.
        { "tls-verify", "yes" },
        // FFmpeg follows a redirect to any scheme, so an https address answered with a redirect to
        // http:// would play in the clear past the check above. It has no way to follow only secure
        // redirects: a stream follows none (a redirect ends it as a failed load).
        { "stream-lavf-o", "max_redirects=0" },
        // The desktop's sound settings name the stream after the app and the video, not "mpv"
        // (the sound server's application.name and media.name).
        { "audio-client-name", "Orvane" },
        { "title", "Orvane: ${media-title}" },
    };
    // The sound servers a desktop has, then none: mpv's own probing goes on to SDL and JACK, and
    // SDL's audio start has been seen to hang on a machine without a sound device.
    list.emplace_back("ao", options.audioOutput.empty() ? "pulse,alsa" : options.audioOutput);
    if (options.stepped) {
        // Each picture is shown as soon as it is decoded, never at its own time; sound would need
        // a running clock, so there is none.
        list.emplace_back("untimed", "yes");
        list.emplace_back("aid", "no");
        list.emplace_back("pause", "yes");
    }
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

    std::string loadError;
    const MpvLibrary* library = MpvLibrary::Shared(loadError);
    if (!library) {
        DebugLog::Error("MediaPlayer: libmpv (" + MpvLibrary::DefaultName() + ") cannot be loaded, so no video can play: " + loadError);
        return nullptr;
    }
    const MpvLibrary& mpv = *library;
    mpv_handle* handle = mpv.Create();
    if (!handle) {
        DebugLog::Error("MediaPlayer: mpv could not be created");
        return nullptr;
    }
    auto list = CoreOptions(options);
    std::optional<PrivateFile> caFile;
    if (!options.trustedCertificates.empty()) {
        caFile = PrivateFile::Create(options.trustedCertificates, "CA bundle for mpv");
        if (caFile)
            list.emplace_back("tls-ca-file", caFile->Path());
        else
            DebugLog::Warning("MediaPlayer: streams are checked against the system's certificates only");
    }
    for (auto& [name, value] : list) {
        int result = mpv.SetOptionString(handle, name, value.c_str());
        if (result < 0)
            DebugLog::Warning(std::string("MediaPlayer: mpv option ") + name + "=" + value + " refused: " + mpv.ErrorString(result));
    }
    mpv.RequestLogMessages(handle, "error");
    int result = mpv.Initialize(handle);
    if (result < 0) {
        DebugLog::Error(std::string("MediaPlayer: mpv could not start: ") + mpv.ErrorString(result));
        mpv.TerminateDestroy(handle);
        return nullptr;
    }

    auto engine = std::unique_ptr<MpvEngine>(new MpvEngine(mpv, handle, std::move(caFile), options.stepped, queue, listener, std::move(alive)));
    // Frames come many a second; one pending notice at a time is enough for the view. The flag is
    // shared with the posted work, which may run after the engine is gone.
    auto noticePending = std::make_shared<std::atomic<bool>>(false);
    engine->_Renderer = MpvFrameRenderer::Create(mpv, handle, [engine = engine.get(), noticePending](MpvFrameRenderer::FrameChange change) {
        if (!noticePending->exchange(true))
            engine->_Post([noticePending](Listener& target) {
                noticePending->store(false);
                target.OnEngineFrame();
            });
        if (change == MpvFrameRenderer::FrameChange::Picture)
            engine->_NotePicture(true, false);
    });
    if (!engine->_Renderer)
        return nullptr;

    mpv.ObserveProperty(handle, TIME_POS, "time-pos", MPV_FORMAT_DOUBLE);
    mpv.ObserveProperty(handle, DURATION, "duration", MPV_FORMAT_DOUBLE);
    mpv.ObserveProperty(handle, DISPLAY_WIDTH, "dwidth", MPV_FORMAT_INT64);
    mpv.ObserveProperty(handle, DISPLAY_HEIGHT, "dheight", MPV_FORMAT_INT64);
    engine->_EventThread = std::thread([raw = engine.get()] { raw->_Run(); });
    return engine;
}

MpvEngine::MpvEngine(const MpvLibrary& mpv, mpv_handle* handle, std::optional<PrivateFile> caFile, bool stepped, MainThreadQueue& queue,
    Listener& listener, std::weak_ptr<void> alive)
    : _Mpv(mpv)
    , _Handle(handle)
    , _CaFile(std::move(caFile))
    , _Queue(queue)
    , _Listener(listener)
    , _Alive(std::move(alive))
    , _Stepped(stepped)
{
}

MpvEngine::~MpvEngine()
{
    _Quitting = true;
    _Mpv.Wakeup(_Handle);
    if (_EventThread.joinable())
        _EventThread.join();
    {
        std::lock_guard lock(_Mutex);
        _Opening.clear();
        _PictureHold.reset();
    }
    // The render context must go before the core it belongs to.
    _Renderer.reset();
    _Mpv.TerminateDestroy(_Handle);
}

std::int64_t MpvEngine::Open(const std::string& target, bool paused)
{
    std::lock_guard lock(_Mutex);
    // Whatever was opening before is replaced: its answer is no longer awaited.
    _Opening.clear();
    _PictureHold.reset();
    int pause = paused || _Stepped ? 1 : 0;
    _Mpv.SetProperty(_Handle, "pause", MPV_FORMAT_FLAG, &pause);

    const char* arguments[] = { "loadfile", target.c_str(), "replace", nullptr };
    mpv_node reply {};
    int result = _Mpv.CommandRet(_Handle, arguments, &reply);
    if (result < 0) {
        DebugLog::Warning(std::string("MediaPlayer: mpv refused to load the media: ") + _Mpv.ErrorString(result));
        return 0;
    }
    std::int64_t entry = 0;
    if (reply.format == MPV_FORMAT_NODE_MAP) {
        for (int i = 0; i < reply.u.list->num; ++i) {
            if (std::strcmp(reply.u.list->keys[i], "playlist_entry_id") == 0 && reply.u.list->values[i].format == MPV_FORMAT_INT64)
                entry = reply.u.list->values[i].u.int64;
        }
    }
    _Mpv.FreeNodeContents(&reply);
    if (entry <= 0) {
        DebugLog::Warning("MediaPlayer: mpv gave no playlist entry for the media");
        return 0;
    }
    _LatestEntry = entry;
    _Opening.emplace(entry, _Queue.StartWork());
    // The first picture, too, lands on the same frame every run.
    if (_Stepped)
        _PictureHold.emplace(PictureHold { entry, _Queue.StartWork() });
    return entry;
}

void MpvEngine::Stop()
{
    {
        std::lock_guard lock(_Mutex);
        _Opening.clear();
        _PictureHold.reset();
    }
    _Command({ "stop" });
}

void MpvEngine::SetPaused(bool paused)
{
    if (_Stepped)
        return;
    int pause = paused ? 1 : 0;
    _Mpv.SetProperty(_Handle, "pause", MPV_FORMAT_FLAG, &pause);
}

void MpvEngine::Seek(std::int64_t positionMs)
{
    // Seconds written without the locale, which may use a decimal comma.
    char seconds[32] {};
    auto written = std::to_chars(seconds, seconds + sizeof(seconds) - 1, static_cast<double>(positionMs) / 1000.0,
        std::chars_format::fixed, 3);
    *written.ptr = '\0';
    _HoldForPicture();
    _Command({ "seek", seconds, "absolute+exact" });
}

void MpvEngine::Step()
{
    _HoldForPicture();
    _Command({ "frame-step" });
}

void MpvEngine::_HoldForPicture()
{
    if (!_Stepped)
        return;
    std::lock_guard lock(_Mutex);
    _PictureHold.emplace(PictureHold { _LatestEntry, _Queue.StartWork() });
}

void MpvEngine::_EndPictureHold(std::int64_t entry)
{
    std::lock_guard lock(_Mutex);
    if (_PictureHold && _PictureHold->entry == entry)
        _PictureHold.reset();
}

void MpvEngine::_NotePicture(bool frame, bool position)
{
    // Called after the picture's or the position's notice was posted, so releasing the hold lets
    // the clock go only once both are in the queue.
    std::lock_guard lock(_Mutex);
    if (!_PictureHold)
        return;
    _PictureHold->frameSeen |= frame;
    _PictureHold->positionSeen |= position;
    if (_PictureHold->frameSeen && _PictureHold->positionSeen)
        _PictureHold.reset();
}

void MpvEngine::ClearPicture() { _Renderer->Clear(_LatestEntry); }

std::shared_ptr<const VideoFrame> MpvEngine::CurrentFrame() const { return _Renderer->CurrentFrame(); }

void MpvEngine::_Command(std::initializer_list<const char*> arguments)
{
    std::vector<const char*> list(arguments);
    list.push_back(nullptr);
    int result = _Mpv.Command(_Handle, list.data());
    if (result < 0)
        DebugLog::Info(std::string("MediaPlayer: mpv command ") + list.front() + " failed: " + _Mpv.ErrorString(result));
}

void MpvEngine::_Run()
{
    for (;;) {
        // While a failed end waits for its reason, only what mpv already has is read.
        mpv_event* event = _Mpv.WaitEvent(_Handle, _FailedEnds.empty() ? -1 : 0);
        if (_Quitting || event->event_id == MPV_EVENT_SHUTDOWN)
            return;
        switch (event->event_id) {
        case MPV_EVENT_NONE:
            _ReportFailedEnds();
            break;
        case MPV_EVENT_START_FILE:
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
            _NoteTlsRefusal(*message);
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
    _LoadedEntry = _StartedEntry;
    int width = static_cast<int>(ReadInt(_Mpv, _Handle, "width"));
    int height = static_cast<int>(ReadInt(_Mpv, _Handle, "height"));
    std::int64_t length = ReadMilliseconds(_Mpv, _Handle, "duration");
    double framesPerSecond = 0;
    _Mpv.GetProperty(_Handle, "container-fps", MPV_FORMAT_DOUBLE, &framesPerSecond);
    double frameMs = framesPerSecond > 0 ? 1000.0 / framesPerSecond : 0;
    _Deliver(_StartedEntry, [entry = _StartedEntry, width, height, length, frameMs](Listener& target) {
        target.OnEngineOpened(entry, width, height, length, frameMs);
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
        // mpv keeps an audio output failure as the file's error and reports it at the end; the
        // picture played all the same, so that end is the end of the media.
        if (end.error == MPV_ERROR_AO_INIT_FAILED && entry == _LoadedEntry) {
            _Deliver(entry, [entry](Listener& target) { target.OnEngineEnded(entry, MpvEnd::Finished, {}); });
            break;
        }
        // Why a stream was refused is only in mpv's log, and mpv hands out its log after every
        // queued event: on a busy machine the end is read before the log line that explains it.
        // The end is reported once everything mpv had is read (_ReportFailedEnds).
        _FailedEnds.push_back(FailedEnd { entry, end.error });
        return;
    }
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
            if (_PictureHold && _PictureHold->entry == entry)
                _PictureHold->entry = next;
        }
        _Post([entry, next](Listener& target) { target.OnEngineRedirected(entry, next); });
        break;
    }
    default:
        break;
    }
    // After the end's report is in the queue, the clock may go on.
    _EndPictureHold(entry);
}

void MpvEngine::_ReportFailedEnds()
{
    for (const FailedEnd& failed : _FailedEnds) {
        std::int64_t entry = failed.entry;
        if (entry == _UntrustedEntry) {
            _Deliver(entry, [entry](Listener& target) { target.OnEngineEnded(entry, MpvEnd::Untrusted, {}); });
        } else {
            std::string error = _Mpv.ErrorString(failed.error);
            _Deliver(entry, [entry, error](Listener& target) { target.OnEngineEnded(entry, MpvEnd::Failed, error); });
        }
        _EndPictureHold(entry);
    }
    _FailedEnds.clear();
}

void MpvEngine::_NoteTlsRefusal(const mpv_event_log_message& message)
{
    // ffmpeg's TLS layer names the certificate in every verification failure ("tls: Peer
    // certificate failed verification", "tls: The certificate is NOT trusted").
    std::string_view text = message.text;
    // A line read while an end waits belongs to that media: it was written while the media opened.
    if (std::string_view(message.prefix) == "ffmpeg" && text.starts_with("tls:") && text.find("ertificate") != std::string_view::npos)
        _UntrustedEntry = _FailedEnds.empty() ? _StartedEntry : _FailedEnds.front().entry;
}

void MpvEngine::_OnPropertyChange(std::uint64_t property, const mpv_event_property& change)
{
    bool present = change.format != MPV_FORMAT_NONE && change.data;
    std::int64_t entry = _StartedEntry;
    switch (property) {
    case TIME_POS:
        if (present) {
            auto position = SecondsToMilliseconds(*static_cast<double*>(change.data));
            _Post([entry, position](Listener& target) { target.OnEnginePosition(entry, position); });
            _NotePicture(false, true);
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
        _Renderer->SetVideoSize(_VideoWidth, _VideoHeight);
        break;
    }
    default:
        break;
    }
}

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
    _Queue.Post([alive = _Alive, listener = &_Listener, work = std::move(work)] {
        if (alive.lock())
            work(*listener);
    });
}

}
