#pragma once

#include <string>

namespace orvane {

class ContentController;
class Device;
class FrameLoop;
class InputRouter;
class Settings;
class UiTree;

// What a driver needs of a running app, and all it gets: the script runner, the snapshot command
// and any other entry point (a browser's main) drive the app through these alone, whichever
// back-ends the scene was built with.
class DriverHooks {
public:
    virtual ~DriverHooks() = default;

    // The clock: drivers advance it (virtual time) or let a host run it (real time).
    virtual FrameLoop& Loop() = 0;
    // The elements to find, tap and dump, and the one input path taps and keys go in by.
    virtual UiTree& Ui() = 0;
    virtual InputRouter& Input() = 0;
    // Touches, the attitude and the screen, as the device reports them.
    virtual Device& DeviceServices() = 0;
    virtual const Settings& AppSettings() const = 0;
    // The content loads and their events (the snapshot command loads through them).
    virtual ContentController& Content() = 0;

    // With the network off every request of the app fails as a network error.
    virtual void SetNetworkEnabled(bool enabled) = 0;
    // Whether the driver's own browser opens pages; false (nothing changed) where the scene was
    // given a real browser.
    virtual bool SetBrowserAvailable(bool available) = 0;
    // The system volume changed outside the app (the volume keys, another program); false where
    // the scene has no system volume.
    virtual bool ChangeVolumeFromOutside(float volume) = 0;

    // State of the application state machine as JSON, for "dump app".
    virtual std::string AppStateJson() const = 0;
    // True once the Home state is the current state.
    virtual bool AtHome() const = 0;
};

}
