#pragma once

#include <vector>

namespace orvane {

class Device;
class Element;
class FrameLoop;
class InputRouter;
class MediaPlayer;
class SwipePager;
class UiTree;

// A surface of the scene that draws a media player's pictures.
struct VideoSurface {
    const Element* element;
    MediaPlayer* player;
};

// An element whose sideways drags move a swipe pager's pages.
struct PagerArea {
    Element* area;
    SwipePager* pager;
};

// What a view needs of the scene to draw it and feed it input, and all it gets: the Qt view and
// any other (a browser's DOM) mirror the tree, follow the device and hand input to the router.
class SceneSurface {
public:
    virtual ~SceneSurface() = default;

    virtual UiTree& Ui() = 0;
    virtual Device& DeviceServices() = 0;
    virtual InputRouter& Input() = 0;
    virtual FrameLoop& Loop() = 0;
    // What a view draws beyond the tree: each video surface with its own player, and the pagers.
    virtual std::vector<VideoSurface> VideoSurfaces() = 0;
    virtual std::vector<PagerArea> PagerAreas() = 0;
    // True once the Home state is the current state (a window shows itself then).
    virtual bool AtHome() const = 0;
};

}
