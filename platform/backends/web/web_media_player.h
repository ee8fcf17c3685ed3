#pragma once

#include "platform/core/main_thread_queue.h"
#include "platform/kinds/media_player.h"

#include <emscripten/val.h>

#include <cstdint>
#include <memory>
#include <string>

namespace orvane {

// The media player on an HTML video element, which the page decodes and draws: the view places the
// element over the surface it belongs to (VideoElement), and CurrentFrame stays empty. A bundled
// video "file:///NAME" plays from the site's assets/ folder; an http or https address plays as it
// is, and one the element cannot play (a watch page) ends in OnError(OpenFailed).
class WebMediaPlayer final : public MediaPlayer {
public:
    // Where the site keeps the bundled videos, relative to its page.
    static constexpr const char* ASSETS_ADDRESS = "assets/";

    explicit WebMediaPlayer(MainThreadQueue& queue);
    ~WebMediaPlayer() override;
    WebMediaPlayer(const WebMediaPlayer&) = delete;
    WebMediaPlayer& operator=(const WebMediaPlayer&) = delete;

    void SetPath(std::string path) override { _Path = std::move(path); }
    const std::string& Path() const override { return _Path; }
    void Prepare() override;
    void Play() override;
    void Pause() override;
    void Stop() override;
    bool IsPlaying() const override { return _Playing; }
    bool HasPlaybackEngine() const override { return _EngineStarted; }
    std::int64_t Length() const override { return _Length; }
    std::int64_t Time() const override { return _Time; }
    void SetTime(std::int64_t milliseconds) override;
    std::shared_ptr<const VideoFrame> CurrentFrame() const override { return _NoFrame; }

    // The element the media plays in, for the view to place.
    emscripten::val VideoElement() const;

    // The page's report of an event of player `id`'s element (see the bindings).
    static void _OnElementEvent(int id, const std::string& kind, double a, double b);

private:
    enum class State { Closed, Opening, Open };
    void _Open(bool playWhenOpen);
    void _Close();
    void _Fail(MediaError error);
    void _Handle(const std::string& kind, double a, double b);

    MainThreadQueue& _Queue;
    const int _Id;
    std::string _Path;
    State _State = State::Closed;
    bool _Playing = false;
    bool _EngineStarted = false;
    std::int64_t _Length = 0;
    std::int64_t _Time = 0;
    std::int64_t _PendingSeek = -1;
    // Each opened media counts: reports of an earlier one are dropped.
    int _Media = 0;
    std::shared_ptr<const VideoFrame> _NoFrame = std::make_shared<VideoFrame>();
    std::shared_ptr<bool> _Alive = std::make_shared<bool>(true);
};

}
