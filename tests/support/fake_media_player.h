#pragma once

#include "platform/core/main_thread_queue.h"
#include "platform/kinds/media_player.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace orvane {

// A scripted media player for tests of the components that drive one (video view, transport
// controls, trailer overlay). It plays nothing: it records the calls, keeps the state a real player
// would show (playing, engine started, length, time) and raises its events when the test says so.
// Tests of real playback use MpvMediaPlayer.
//
// Given a queue, Stop() of an open media raises OnStopped on the next drain, as the real player
// does; without one, only the test raises events.
class FakeMediaPlayer final : public MediaPlayer {
public:
    explicit FakeMediaPlayer(MainThreadQueue* queue = nullptr)
        : _Queue(queue)
    {
    }

    // The calls in order: "SetPath <path>", "Prepare", "Play", "Pause", "Stop", "SetTime <ms>".
    std::vector<std::string> calls;
    bool playing = false;
    bool engine = false;
    bool open = false;
    std::int64_t length = 0;
    std::int64_t time = 0;
    std::shared_ptr<const VideoFrame> frame = std::make_shared<const VideoFrame>();

    void SetPath(std::string path) override
    {
        calls.push_back("SetPath " + path);
        _Path = std::move(path);
    }
    const std::string& Path() const override { return _Path; }
    void Prepare() override
    {
        calls.push_back("Prepare");
        engine = open = true;
    }
    void Play() override
    {
        calls.push_back("Play");
        engine = open = playing = true;
    }
    void Pause() override
    {
        calls.push_back("Pause");
        playing = false;
    }
    void Stop() override
    {
        calls.push_back("Stop");
        bool wasOpen = open;
        playing = open = false;
        if (!frame->IsEmpty())
            frame = std::make_shared<const VideoFrame>(0, 0, frame->Serial() + 1);
        if (wasOpen && _Queue)
            _Queue->Post([alive = std::weak_ptr<int>(_Alive), this] {
                if (alive.lock())
                    OnStopped.Raise();
            });
    }
    bool IsPlaying() const override { return playing; }
    bool HasPlaybackEngine() const override { return engine; }
    std::int64_t Length() const override { return length; }
    std::int64_t Time() const override { return time; }
    void SetTime(std::int64_t milliseconds) override { calls.push_back("SetTime " + std::to_string(milliseconds)); }
    std::shared_ptr<const VideoFrame> CurrentFrame() const override { return frame; }

    // What the real player reports, raised at once.
    void RaisePrepared(int width, int height)
    {
        open = true;
        OnPrepared.Raise(width, height);
    }
    void RaiseTimeChanged(std::int64_t milliseconds)
    {
        time = milliseconds;
        OnTimeChanged.Raise(milliseconds);
    }
    // The end of the media.
    void RaiseStopped()
    {
        playing = open = false;
        OnStopped.Raise();
    }
    void RaiseError(MediaError error = MediaError::OpenFailed)
    {
        playing = open = false;
        OnError.Raise(error);
    }

private:
    MainThreadQueue* _Queue;
    std::string _Path;
    std::shared_ptr<int> _Alive = std::make_shared<int>(0);
};

}
