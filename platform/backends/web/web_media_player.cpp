/*
 * Plays media on one HTML video element per player, driven from C++ through small JavaScript
 * functions and reported back through a bound callback. Calls such as Play and SetTime move the
 * state and drive the element; its events arrive at _OnElementEvent, which finds the player by id
 * and posts them to the main thread queue, where _Handle applies them. _Media ties both directions
 * together: it goes up on every open and close, so a report that carries an older number is
 * dropped.
 */
#include "platform/backends/web/web_media_player.h"

#include "platform/backends/mpv/media_location.h"
#include "platform/core/log.h"

#include <emscripten.h>
#include <emscripten/bind.h>

#include <map>

namespace orvane {

namespace {

// Maps ids to players without owning them: the constructor adds the entry and the destructor takes
// it out.
std::map<int, WebMediaPlayer*>& Players()
{
    static std::map<int, WebMediaPlayer*> players;
    return players;
}

// Ids are not reused, so a late event of a destroyed player finds no entry instead of another
// player.
int nextId = 1;

// The element of player `id`, in Module.orvaneVideos; its events come back through
// orvaneMediaEvent(id, kind, a, b) with the media's number `media` as `b` where it matters.
EM_JS(void, orvane_media_create, (int id), {
    Module['orvaneVideos'] = Module['orvaneVideos'] || {};
    const video = document.createElement('video');
    video.setAttribute('playsinline', "");
    video.setAttribute('preload', 'metadata');
    video.className = 'orvane-media';
    video.volume = Module['orvaneMediaVolume'] ?? 1;
    const report = (kind, a, b) => Module['orvaneMediaEvent'](id, kind, a, b);
    const media = () => Number(video.dataset.media || 0);
    video.addEventListener('loadedmetadata', () => report('open', video.videoWidth * 65536 + video.videoHeight, media()));
    video.addEventListener('durationchange', () => report('length', isFinite(video.duration) ? video.duration * 1000 : 0, media()));
    video.addEventListener('timeupdate', () => report('time', video.currentTime * 1000, media()));
    video.addEventListener('ended', () => report('ended', 0, media()));
    video.addEventListener('error', () => { if (video.getAttribute('src')) report('error', video.error ? video.error.code : 0, media()); });
    Module['orvaneVideos'][id] = video;
});

// The number is set before the source, so the reports this load causes already carry it.
EM_JS(void, orvane_media_open, (int id, const char* address, int media), {
    const video = Module['orvaneVideos'][id];
    video.dataset.media = media;
    video.src = UTF8ToString(address);
    video.load();
});

// The number is passed in rather than read later, because the promise may be rejected after
// another media was opened; that refusal then carries the old number and is dropped.
EM_JS(void, orvane_media_play, (int id, int media), {
    const video = Module['orvaneVideos'][id];
    const played = video.play();
    // A play the browser refuses (no user gesture) is reported; a play that a pause or a new
    // source interrupted is not a failure.
    if (played)
        played.catch((error) => { if (error.name === 'NotAllowedError' || error.name === 'NotSupportedError') Module['orvaneMediaEvent'](id, 'refused', 0, media); });
});

EM_JS(void, orvane_media_pause, (int id), { Module['orvaneVideos'][id].pause(); });

EM_JS(void, orvane_media_seek, (int id, double milliseconds), { Module['orvaneVideos'][id].currentTime = milliseconds / 1000; });

// Removing the source and loading again makes the element let go of its media. Without a data
// number later reports carry 0, which no opened media has, as _Open counts up before it uses the
// number.
EM_JS(void, orvane_media_close, (int id), {
    const video = Module['orvaneVideos'][id];
    video.pause();
    video.removeAttribute('src');
    delete video.dataset.media;
    video.load();
});

EM_JS(void, orvane_media_destroy, (int id), {
    const video = Module['orvaneVideos'][id];
    video.pause();
    video.removeAttribute('src');
    video.remove();
    delete Module['orvaneVideos'][id];
});

}

WebMediaPlayer::WebMediaPlayer(MainThreadQueue& queue)
    : _Queue(queue)
    , _Id(nextId++)
{
    Players()[_Id] = this;
    orvane_media_create(_Id);
}

WebMediaPlayer::~WebMediaPlayer()
{
    *_Alive = false;
    // The entry goes first, so an event raised while the element is taken down finds no player.
    Players().erase(_Id);
    orvane_media_destroy(_Id);
}

emscripten::val WebMediaPlayer::VideoElement() const { return emscripten::val::module_property("orvaneVideos")[_Id]; }

void WebMediaPlayer::Prepare() { _Open(false); }

// Resumes an open media, even if SetPath has changed the path since; the new path counts from the
// next _Open. While opening, only the wish is kept, and _Handle starts playback once the metadata
// is there.
void WebMediaPlayer::Play()
{
    if (_State == State::Open) {
        _Playing = true;
        orvane_media_play(_Id, _Media);
        return;
    }
    if (_State == State::Opening) {
        _Playing = true;
        return;
    }
    _Open(true);
}

void WebMediaPlayer::Pause()
{
    _Playing = false;
    if (_State == State::Open)
        orvane_media_pause(_Id);
}

// OnStopped is posted, not raised inside the call, and only if something was open or opening. The
// weak pointer to _Alive no longer locks once the player is destroyed, so the task then does
// nothing.
void WebMediaPlayer::Stop()
{
    const bool wasOpen = _State != State::Closed;
    _Close();
    if (!wasOpen)
        return;
    _Queue.Post([this, alive = std::weak_ptr<bool>(_Alive)] {
        if (alive.lock())
            OnStopped.Raise();
    });
}

void WebMediaPlayer::SetTime(std::int64_t milliseconds)
{
    // Clamping to 0 also keeps a requested position apart from -1, which in _PendingSeek means
    // that no seek waits.
    milliseconds = std::max<std::int64_t>(milliseconds, 0);
    if (_State == State::Opening) {
        _PendingSeek = milliseconds;
    } else if (_State == State::Open) {
        // A seek to the end or past it stops: with a length of 10000, SetTime(10000) closes the
        // media. A length of 0 is unknown or endless, so no end is checked.
        if (_Length > 0 && milliseconds >= _Length) {
            Stop();
            return;
        }
        _Time = milliseconds;
        orvane_media_seek(_Id, static_cast<double>(milliseconds));
        _Queue.Post([this, alive = std::weak_ptr<bool>(_Alive), milliseconds] {
            if (alive.lock())
                OnTimeChanged.Raise(milliseconds);
        });
    }
}

// May be called while another media is open: the element simply gets a new source, and the raised
// _Media silences the old one's reports.
void WebMediaPlayer::_Open(bool playWhenOpen)
{
    _EngineStarted = true;
    auto location = MediaLocation::Resolve(_Path, "/assets");
    if (location.kind == MediaLocation::Kind::Rejected) {
        DebugLog::Warning("Media path refused: " + MediaLocation::Printable(_Path) + " (" + location.reason + ")");
        _Close();
        _Fail(MediaError::RejectedPath);
        return;
    }
    // Only the file name of a bundled target is kept: /assets/a.mp4 becomes assets/a.mp4, relative
    // to the page.
    std::string address = location.kind == MediaLocation::Kind::AssetFile
        ? ASSETS_ADDRESS + std::filesystem::path(location.target).filename().string()
        : location.target;
    _State = State::Opening;
    _Playing = playWhenOpen;
    _Length = 0;
    _Time = 0;
    _PendingSeek = -1;
    orvane_media_open(_Id, address.c_str(), ++_Media);
}

// The number goes up even when nothing was open, so events already queued for the old media fail
// the check in _OnElementEvent.
void WebMediaPlayer::_Close()
{
    if (_State != State::Closed)
        orvane_media_close(_Id);
    _State = State::Closed;
    _Playing = false;
    ++_Media;
}

void WebMediaPlayer::_Fail(MediaError error)
{
    _Queue.Post([this, alive = std::weak_ptr<bool>(_Alive), error] {
        if (alive.lock())
            OnError.Raise(error);
    });
}

void WebMediaPlayer::_OnElementEvent(int id, const std::string& kind, double a, double b)
{
    auto found = Players().find(id);
    if (found == Players().end())
        return;
    auto* player = found->second;
    if (static_cast<int>(b) != player->_Media)
        return; // a report of a media that has been closed since
    // The number is compared again when the task runs, since the media may be closed or replaced
    // while it waits. The lock is tested first, because player may only be read while it still
    // exists.
    player->_Queue.Post([player, alive = std::weak_ptr<bool>(player->_Alive), kind, a, media = player->_Media] {
        if (alive.lock() && media == player->_Media)
            player->_Handle(kind, a, 0);
    });
}

void WebMediaPlayer::_Handle(const std::string& kind, double a, double)
{
    if (kind == "open" && _State == State::Opening) {
        _State = State::Open;
        // The size comes packed in one number, width * 65536 + height: 1920 x 1080 arrives as
        // 125830200, which divides back into 1920 with remainder 1080.
        const auto packed = static_cast<std::int64_t>(a);
        OnPrepared.Raise(static_cast<int>(packed / 65536), static_cast<int>(packed % 65536));
        // The pending seek is cleared before SetTime runs. A seek past the end closes the media,
        // as a handler of OnPrepared may too, hence the second look at the state before playing.
        if (_PendingSeek >= 0)
            SetTime(std::exchange(_PendingSeek, -1));
        if (_Playing && _State == State::Open)
            orvane_media_play(_Id, _Media);
    } else if (kind == "length") {
        _Length = static_cast<std::int64_t>(a);
    } else if (kind == "time" && _State == State::Open) {
        _Time = static_cast<std::int64_t>(a);
        OnTimeChanged.Raise(_Time);
    } else if (kind == "ended" && _State == State::Open) {
        // Closed before the event is raised, so a handler that calls Play opens the media afresh.
        // Raising directly is fine here, as this already runs from the queue.
        _Close();
        OnStopped.Raise();
    } else if (kind == "error" || kind == "refused") {
        DebugLog::Warning("Media " + MediaLocation::Printable(_Path) + (kind == "error" ? " could not be played (media error " + std::to_string(static_cast<int>(a)) + ")" : " was refused by the browser (no user gesture)"));
        _Close();
        OnError.Raise(MediaError::OpenFailed);
    }
}

EMSCRIPTEN_BINDINGS(orvane_web_media_player)
{
    // The name must match the one the JavaScript above calls on Module.
    emscripten::function("orvaneMediaEvent", &WebMediaPlayer::_OnElementEvent);
}

}
