#pragma once

#include "platform/core/event.h"
#include "platform/kinds/media_player.h"

#include <QObject>
#include <QTimer>
#include <QVariantMap>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace orvane {

// Offers the playing video on the session bus as an MPRIS media player
// (org.mpris.MediaPlayer2.orvane), so that the media keys and the desktop's media controls reach
// it: its title and state, play, pause and stop. The name is held from the moment a video plays
// until it ends or closes. Play and pause go to the video's media player; stop does what the app's
// back does (the video closes), since a stopped video left on the screen is not a state the app has.
class MediaPlayerBus : public QObject {
public:
    static constexpr const char* BUS_NAME = "org.mpris.MediaPlayer2.orvane";
    static constexpr const char* OBJECT_PATH = "/org/mpris/MediaPlayer2";
    // How often the playing state is compared with what was last told (the app's own pause button
    // reports nothing to the bus).
    static constexpr int STATE_POLL_MILLISECONDS = 250;

    // `players` must outlive this object; `back` is the app's back input, `wake` ends the frame
    // loop's sleep after a call from the bus.
    MediaPlayerBus(std::vector<MediaPlayer*> players, std::string desktopId, std::function<void()> back, std::function<void()> wake);
    ~MediaPlayerBus() override;

    // The video's title: the file's name, or the address of a stream.
    static std::string VideoTitle(const std::string& path);

private:
    class BusObject;

    void _Follow(MediaPlayer& player);
    void _Offer(MediaPlayer& player);
    void _Withdraw();
    void _TellChanges();
    QVariantMap _PlayerProperties() const;
    QVariantMap _RootProperties() const;
    void _Call(const QString& method);

    std::vector<MediaPlayer*> _Players;
    std::string _DesktopId;
    std::function<void()> _Back;
    std::function<void()> _Wake;
    std::vector<Subscription<std::int64_t>> _TimeSubscriptions;
    std::vector<Subscription<int, int>> _PreparedSubscriptions;
    std::vector<Subscription<>> _StoppedSubscriptions;
    std::vector<Subscription<MediaError>> _ErrorSubscriptions;
    MediaPlayer* _Offered = nullptr;
    QVariantMap _Told;
    QTimer _Poll;
    std::unique_ptr<BusObject> _Object;
};

}
