#include "platform/backends/mpv/mpv_media_player.h"

#include "platform/core/frame_loop.h"
#include "platform/core/log.h"
#include "platform/backends/mpv/media_location.h"
#include "platform/backends/mpv/mpv_frame_renderer.h"

#include <algorithm>
#include <utility>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace orvane {

namespace {
// When mpv does not know the picture rate of a media.
constexpr double DEFAULT_FRAME_MS = 1000.0 / 30.0;
// Further ahead than this many pictures, the clock's picture is reached by a seek, not by steps.
constexpr double MAX_STEPS = 3;
}

MpvMediaPlayer::MpvMediaPlayer(MainThreadQueue& queue, Options options)
    : _Queue(queue)
    , _Options(std::move(options))
{
    if (_Options.clock)
        _ClockSubscription = Subscription<double>(_Options.clock->OnFrame, [this](double deltaTime) { _OnClockFrame(deltaTime); });
}

MpvMediaPlayer::~MpvMediaPlayer()
{
    _Alive.reset();
    _EngineAlive.reset();
    _Engine.reset();
    if (_Releaser.joinable())
        _Releaser.join();
}

void MpvMediaPlayer::_ReleaseEngine()
{
    if (!_Engine)
        return;
    _EngineAlive.reset();
    if (_Releaser.joinable())
        _Releaser.join();
    _Releaser = std::thread([engine = std::move(_Engine)]() mutable {
        engine.reset();
#ifdef __GLIBC__
        // mpv's threads freed their decoders into the allocator's arenas; hand the pages back.
        malloc_trim(0);
#endif
    });
}

void MpvMediaPlayer::SetPath(std::string path) { _Path = std::move(path); }

void MpvMediaPlayer::Prepare() { _Open(PlaybackState::OpeningPaused); }

void MpvMediaPlayer::Play()
{
    if (_State != PlaybackState::Closed && _OpenPath != _Path) {
        _Open(PlaybackState::OpeningPlaying);
        return;
    }
    switch (_State) {
    case PlaybackState::Closed:
        _Open(PlaybackState::OpeningPlaying);
        break;
    case PlaybackState::OpeningPaused:
        _Engine->SetPaused(false);
        _State = PlaybackState::OpeningPlaying;
        break;
    case PlaybackState::Paused:
        _Engine->SetPaused(false);
        _State = PlaybackState::Playing;
        break;
    case PlaybackState::OpeningPlaying:
    case PlaybackState::Playing:
        break;
    }
}

void MpvMediaPlayer::Pause()
{
    switch (_State) {
    case PlaybackState::OpeningPlaying:
        _Engine->SetPaused(true);
        _State = PlaybackState::OpeningPaused;
        break;
    case PlaybackState::Playing:
        _Engine->SetPaused(true);
        _State = PlaybackState::Paused;
        break;
    case PlaybackState::Closed:
    case PlaybackState::OpeningPaused:
    case PlaybackState::Paused:
        break;
    }
}

void MpvMediaPlayer::Stop()
{
    if (_Engine)
        _Engine->ClearPicture();
    _ClearShownFrame();
    bool open = _State != PlaybackState::Closed;
    if (open)
        _Engine->Stop();
    _Close();
    _ReleaseEngine();
    if (!open)
        return;
    // Reported by the player itself rather than from mpv's end-of-file report, so that a stop of a
    // media that had not started yet is reported too, and on the next drain on every run.
    _Later([](MpvMediaPlayer& player) { player.OnStopped.Raise(); });
}

bool MpvMediaPlayer::IsPlaying() const
{
    return _State == PlaybackState::Playing || _State == PlaybackState::OpeningPlaying;
}

void MpvMediaPlayer::SetTime(std::int64_t milliseconds)
{
    milliseconds = std::max<std::int64_t>(0, milliseconds);
    if (_IsOpening()) {
        _PendingSeekMs = milliseconds;
    } else if (_State != PlaybackState::Closed) {
        _ClockMs = static_cast<double>(milliseconds);
        _Engine->Seek(milliseconds);
    }
}

std::shared_ptr<const VideoFrame> MpvMediaPlayer::CurrentFrame() const { return _ShownFrame; }

void MpvMediaPlayer::_Open(PlaybackState opening)
{
    // A media still open is replaced: its playback ends here.
    if (_State != PlaybackState::Closed) {
        _Engine->Stop();
        _Close();
        _Later([](MpvMediaPlayer& player) { player.OnStopped.Raise(); });
    }
    if (_Engine)
        _Engine->ClearPicture();
    _ClearShownFrame();

    auto location = MediaLocation::Resolve(_Path, _Options.assetsFolder);
    if (location.kind == MediaLocation::Kind::Rejected) {
        DebugLog::Warning("MediaPlayer: refused path \"" + MediaLocation::Printable(_Path) + "\": " + location.reason);
        _Fail(MediaError::RejectedPath);
        return;
    }
    if (!_Engine) {
        MpvEngine::Options engineOptions;
        engineOptions.audioOutput = _Options.audioOutput;
        engineOptions.resolveWebPages = _Options.resolveWebPages;
        engineOptions.trustedCertificates = _Options.trustedCertificates;
        engineOptions.stepped = _Options.clock != nullptr;
        _EngineAlive = std::make_shared<int>(0);
        _Engine = MpvEngine::Start(engineOptions, _Queue, *this, _EngineAlive);
        if (!_Engine) {
            _Fail(MediaError::EngineFailed);
            return;
        }
    }

    _LengthMs = 0;
    _TimeMs = 0;
    _PendingSeekMs.reset();
    DebugLog::Info("MediaPlayer: opening " + MediaLocation::Printable(_Path));
    _Entry = _Engine->Open(location.target, opening == PlaybackState::OpeningPaused);
    if (_Entry == 0) {
        _Fail(MediaError::OpenFailed);
        return;
    }
    _OpenPath = _Path;
    _State = opening;
}

void MpvMediaPlayer::_Close()
{
    _State = PlaybackState::Closed;
    _Entry = 0;
    _PendingSeekMs.reset();
}

void MpvMediaPlayer::_Fail(MediaError error)
{
    _Close();
    _Later([error](MpvMediaPlayer& player) { player.OnError.Raise(error); });
}

void MpvMediaPlayer::_Later(std::function<void(MpvMediaPlayer&)> raise)
{
    _Queue.Post([alive = std::weak_ptr<int>(_Alive), player = this, raise = std::move(raise)] {
        if (alive.lock())
            raise(*player);
    });
}

void MpvMediaPlayer::OnEngineOpened(std::int64_t entry, int width, int height, std::int64_t lengthMs, double frameMs)
{
    if (entry != _Entry || !_IsOpening())
        return;
    _State = _State == PlaybackState::OpeningPlaying ? PlaybackState::Playing : PlaybackState::Paused;
    if (lengthMs > 0)
        _LengthMs = lengthMs;
    _FrameMs = frameMs > 0 ? frameMs : DEFAULT_FRAME_MS;
    _ClockMs = 0;
    if (auto seek = std::exchange(_PendingSeekMs, std::nullopt)) {
        _ClockMs = static_cast<double>(*seek);
        _Engine->Seek(*seek);
    }
    DebugLog::Info("MediaPlayer: prepared " + std::to_string(width) + "x" + std::to_string(height) + ", "
        + std::to_string(_LengthMs) + " ms");
    OnPrepared.Raise(width, height);
}

void MpvMediaPlayer::OnEngineEnded(std::int64_t entry, MpvEnd end, std::string error)
{
    if (entry != _Entry)
        return;
    _Close();
    if (end == MpvEnd::Untrusted) {
        DebugLog::Warning("MediaPlayer: cannot play \"" + MediaLocation::Printable(_OpenPath) + "\": "
            + std::string(MediaErrorText(MediaError::UntrustedServer)));
        OnError.Raise(MediaError::UntrustedServer);
        return;
    }
    if (end == MpvEnd::Failed) {
        DebugLog::Warning("MediaPlayer: cannot play \"" + MediaLocation::Printable(_OpenPath) + "\": " + error);
        OnError.Raise(MediaError::OpenFailed);
        return;
    }
    OnStopped.Raise();
}

void MpvMediaPlayer::OnEngineRedirected(std::int64_t fromEntry, std::int64_t toEntry)
{
    if (fromEntry == _Entry)
        _Entry = toEntry;
}

void MpvMediaPlayer::OnEnginePosition(std::int64_t entry, std::int64_t positionMs)
{
    // Positions before the prepared event are mpv settling in; they would come out of order.
    if (entry != _Entry || _IsOpening() || positionMs == _TimeMs)
        return;
    _TimeMs = positionMs;
    OnTimeChanged.Raise(positionMs);
}

void MpvMediaPlayer::OnEngineLength(std::int64_t entry, std::int64_t lengthMs)
{
    if (entry == _Entry && lengthMs > 0)
        _LengthMs = lengthMs;
}

void MpvMediaPlayer::OnEngineFrame()
{
    // A notice of a media that was replaced or stopped has nothing to show any more.
    auto frame = _Engine->CurrentFrame();
    if (frame == _ShownFrame || (frame->IsEmpty() && _ShownFrame->IsEmpty()))
        return;
    _ShownFrame = std::move(frame);
    OnFrameChanged.Raise();
}

void MpvMediaPlayer::_ClearShownFrame()
{
    if (_ShownFrame->IsEmpty())
        return;
    // The engine's cleared picture, whose serial follows every picture it has handed out; a
    // released engine hands out none.
    _ShownFrame = _Engine ? _Engine->CurrentFrame() : std::make_shared<const VideoFrame>(0, 0, MpvFrameRenderer::NextSerial());
    _Later([](MpvMediaPlayer& player) { player.OnFrameChanged.Raise(); });
}

void MpvMediaPlayer::_OnClockFrame(double deltaTime)
{
    if (_State != PlaybackState::Playing)
        return;
    _ClockMs += deltaTime * 1000.0;
    // The picture is asked for one frame ahead: it is in when the next frame begins, which is
    // when that frame's time has been played.
    double coming = _ClockMs + FrameLoop::FRAME_SECONDS * 1000.0;
    double shown = static_cast<double>(_TimeMs);
    // Half a millisecond allows for positions rounded to whole milliseconds.
    if (coming + 0.5 < shown + _FrameMs)
        return;
    if (coming - shown > MAX_STEPS * _FrameMs)
        _Engine->Seek(static_cast<std::int64_t>(coming));
    else
        _Engine->Step();
}

}
