/*
 * Defines the same CreateMediaPlayer() as the mpv back-end, so a build links one or the other. Its
 * player remembers the path but never plays: Prepare() and Play() each log an error and post an
 * OnError, so calling both raises it twice.
 */
#include "platform/core/log.h"
#include "platform/backends/mpv/create_media_player.h"

namespace orvane {

namespace {

// The player of a build without mpv: every media fails, on the next drain, with a clear line.
class UnavailableMediaPlayer final : public MediaPlayer {
public:
    explicit UnavailableMediaPlayer(MainThreadQueue& queue)
        : _Queue(queue)
    {
    }

    void SetPath(std::string path) override { _Path = std::move(path); }
    const std::string& Path() const override { return _Path; }
    void Prepare() override { _Fail(); }
    void Play() override { _Fail(); }
    void Pause() override { }
    void Stop() override { }
    bool IsPlaying() const override { return false; }
    bool HasPlaybackEngine() const override { return false; }
    std::int64_t Length() const override { return 0; }
    std::int64_t Time() const override { return 0; }
    void SetTime(std::int64_t) override { }
    // Callers get an empty frame, never a null pointer.
    std::shared_ptr<const VideoFrame> CurrentFrame() const override { return _Empty; }

private:
    void _Fail()
    {
        DebugLog::Error("MediaPlayer: this build has no libmpv, so no video can play");
        // The error is raised from the queue, not inside Play(), so the caller's own code finishes
        // first. The player may be destroyed before then, so the token is checked before the
        // pointer is used.
        _Queue.Post([alive = std::weak_ptr<int>(_Alive), player = this] {
            if (alive.lock())
                player->OnError.Raise(MediaError::EngineFailed);
        });
    }

    MainThreadQueue& _Queue;
    std::string _Path;
    std::shared_ptr<const VideoFrame> _Empty = std::make_shared<const VideoFrame>();
    std::shared_ptr<int> _Alive = std::make_shared<int>(0);
};

}

std::unique_ptr<MediaPlayer> CreateMediaPlayer(MainThreadQueue& queue, MediaPlayerOptions)
{
    return std::make_unique<UnavailableMediaPlayer>(queue);
}

}
