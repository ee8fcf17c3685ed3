#pragma once

namespace orvane {

class Element;
class MediaPlayer;

// A bench component outside the app's flow for trying the trailer stream: when it first becomes
// active it deactivates its own element and starts its player.
class YouTubeTest {
public:
    YouTubeTest(Element& element, MediaPlayer& player);

    void Start();

private:
    Element& _Element;
    MediaPlayer& _Player;
    bool _Started = false;
};

}
