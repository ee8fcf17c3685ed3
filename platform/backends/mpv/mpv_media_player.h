#pragma once

#include "platform/core/main_thread_queue.h"
#include "platform/kinds/media_player.h"
#include "platform/backends/mpv/media_player_options.h"
#include "platform/backends/mpv/mpv_engine.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

namespace orvane {

// The media player on libmpv. "file:///NAME" plays NAME from the assets folder; http and https
// addresses go to mpv as they are (a watch page plays where mpv's stream resolver is installed,
// and fails with OnError where it is not). Any other path is refused with OnError, unopened.
//
// mpv itself starts with the first Prepare or Play (HasPlaybackEngine), and Stop gives it back with
// its threads and memory (on a thread of the player's, so the closing screen does not wait); the
// next Prepare or Play starts it again. It runs on its own threads:
// its events come back through the main-thread queue, and frames are rendered off the main thread
// (CurrentFrame only hands over the last finished one). The queue must outlive the player; work
// the player posted that runs after the player is gone does nothing.
class MpvMediaPlayer final : public MediaPlayer, private MpvEngine::Listener {
public:
    using Options = MediaPlayerOptions;

    MpvMediaPlayer(MainThreadQueue& queue, Options options);
    ~MpvMediaPlayer() override;
    MpvMediaPlayer(const MpvMediaPlayer&) = delete;
    MpvMediaPlayer& operator=(const MpvMediaPlayer&) = delete;

    void SetPath(std::string path) override;
    const std::string& Path() const override { return _Path; }
    void Prepare() override;
    void Play() override;
    void Pause() override;
    void Stop() override;
    bool IsPlaying() const override;
    bool HasPlaybackEngine() const override { return _Engine != nullptr; }
    std::int64_t Length() const override { return _LengthMs; }
    std::int64_t Time() const override { return _TimeMs; }
    void SetTime(std::int64_t milliseconds) override;
    std::shared_ptr<const VideoFrame> CurrentFrame() const override;

private:
    enum class PlaybackState {
        Closed,
        OpeningPaused,
        OpeningPlaying,
        Paused,
        Playing,
    };

    void _Open(PlaybackState opening);
    // Ends the current media on our side: later reports of it from mpv are ignored.
    void _Close();
    void _Fail(MediaError error);
    // Raises an event on a later drain, never inside the call that caused it.
    void _Later(std::function<void(MpvMediaPlayer&)> raise);
    // Empties the picture at once; its change is raised on the next drain.
    void _ClearShownFrame();
    // On the frame loop's clock: moves the picture to the time played by the coming frame.
    void _OnClockFrame(double deltaTime);
    // Ends mpv off the main thread; whatever it still reports is dropped.
    void _ReleaseEngine();
    bool _IsOpening() const { return _State == PlaybackState::OpeningPaused || _State == PlaybackState::OpeningPlaying; }

    void OnEngineOpened(std::int64_t entry, int width, int height, std::int64_t lengthMs, double frameMs) override;
    void OnEngineEnded(std::int64_t entry, MpvEnd end, std::string error) override;
    void OnEngineRedirected(std::int64_t fromEntry, std::int64_t toEntry) override;
    void OnEnginePosition(std::int64_t entry, std::int64_t positionMs) override;
    void OnEngineLength(std::int64_t entry, std::int64_t lengthMs) override;
    void OnEngineFrame() override;

    MainThreadQueue& _Queue;
    Options _Options;
    std::string _Path;
    std::string _OpenPath;
    PlaybackState _State = PlaybackState::Closed;
    // mpv's playlist entry of the current media; 0 while none.
    std::int64_t _Entry = 0;
    std::int64_t _LengthMs = 0;
    std::int64_t _TimeMs = 0;
    std::optional<std::int64_t> _PendingSeekMs;
    // The picture the main thread has taken in (with its notice), so that every reader of one
    // frame sees the same picture, however far mpv's threads are.
    std::shared_ptr<const VideoFrame> _ShownFrame = std::make_shared<const VideoFrame>();
    // On the frame loop's clock: the time played so far, and the time between two pictures.
    double _ClockMs = 0;
    double _FrameMs = 0;
    Subscription<double> _ClockSubscription;
    // Expires with the player, so that work it posted does nothing afterwards.
    std::shared_ptr<int> _Alive = std::make_shared<int>(0);
    // Expires with the engine: a released engine's late reports (whose entry numbers a new engine
    // counts again from 1) reach nobody.
    std::shared_ptr<int> _EngineAlive;
    std::unique_ptr<MpvEngine> _Engine;
    // Ends a released engine; joined before the next release and with the player.
    std::thread _Releaser;
};

}
