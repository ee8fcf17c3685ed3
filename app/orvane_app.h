#pragma once

namespace orvane {

class AppStateController;
class ContentController;
class DataController;
class Device;

// The app component: when it first becomes active it fixes the frame rate and the orientation and
// hands control to the state controller.
class OrvaneApp {
public:
    explicit OrvaneApp(Device& device)
        : _Device(device)
    {
    }

    DataController* _DataController = nullptr;
    AppStateController* _AppStateController = nullptr;
    ContentController* _ContentController = nullptr;

    void Start();

private:
    Device& _Device;
};

}
