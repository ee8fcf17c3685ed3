#pragma once

#include <string>

namespace orvane {

class AppStateController;
class ContentController;

// One application state (Home, Concert Experience, About): owns one full screen and its buttons.
class BaseAppState {
public:
    explicit BaseAppState(std::string name)
        : _Name(std::move(name))
    {
    }
    virtual ~BaseAppState() = default;

    // Whether the back button is active while this state is current (scene data).
    bool ShowBackButton = true;

    virtual void Init(AppStateController& appStateController, ContentController& contentController)
    {
        _AppStateController = &appStateController;
        _ContentController = &contentController;
    }
    virtual void EnterState() { }
    // Starts leaving; an override calls OnStateExit(this) on the controller exactly once, when done.
    virtual void ExitState() { }

    // The scene object's name ("HomeState"), used in the transition log lines.
    const std::string& Name() const { return _Name; }
    virtual std::string TypeName() const = 0;
    // How the debug log renders the object: "HomeState (HomeState)".
    std::string DebugText() const { return _Name + " (" + TypeName() + ")"; }

protected:
    AppStateController* _AppStateController = nullptr;
    ContentController* _ContentController = nullptr;

private:
    std::string _Name;
};

}
