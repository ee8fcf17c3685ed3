#pragma once

namespace orvane {

class Device;
class FrameLoop;
class HttpClient;
class Settings;
class Tweener;
class UiTree;

// The platform as the components see it: handed to every component by the scene. Kinds that a
// later module adds (media player, volume, browser, image loader) are handed to the components that
// use them, not carried here.
struct Services {
    FrameLoop& loop;
    Tweener& tweener;
    UiTree& ui;
    Device& device;
    Settings& settings;
    HttpClient& http;
};

}
