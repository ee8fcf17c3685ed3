#pragma once

#include "app/gyroscope_event.h"

#include <memory>

namespace orvane {

class AnalyticsController;
class BaseAppState;
class ContentLoadRetry;
class Button;
class ConnectionUtility;
class ContentController;
class LoadScreen;
class NoConnectionScreen;
class OrvaneApp;
struct Services;

// Owns the three application states, the back button and the start-up screens; brings the app up
// and moves between states by a two-step hand-over: the current state is asked to exit and reports
// back when it has; only then is the next state entered.
class AppStateController {
public:
    explicit AppStateController(Services& services);
    ~AppStateController();

    // Scene references.
    BaseAppState* HomeState = nullptr;
    BaseAppState* ConcertState = nullptr;
    BaseAppState* AboutState = nullptr;
    Button* BackButton = nullptr;
    LoadScreen* _LoadScreen = nullptr;
    class ConnectionUtility* _ConnectionUtility = nullptr;
    class AnalyticsController* _AnalyticsController = nullptr;
    NoConnectionScreen* _NoInternetScreen = nullptr;

    GyroscopeEvent OnDeviceTilt;

    // When the component is created, after the scene has set its references.
    void Awake();
    void Init(OrvaneApp& app, class ContentController& contentController);

    void TransitionToState(BaseAppState* targetState);
    void OnStateExit(BaseAppState* exitingState);
    void ShowNoInternet();

    OrvaneApp* App() const { return _App; }
    // Shared services, as the screens and modules reach them.
    class ContentController* ContentController() const { return _ContentController; }
    class AnalyticsController* AnalyticsController() const { return _AnalyticsController; }
    class ConnectionUtility* ConnectionUtility() const { return _ConnectionUtility; }
    Services& Platform() const { return _Services; }

    BaseAppState* CurrentState() const { return _CurrentState; }
    BaseAppState* PendingState() const { return _PendingState; }
    bool IsPerformingTransition() const { return _IsPerformingTransition; }

private:
    void _ShowNextState(BaseAppState* targetState);
    void _OnBackButtonClick();
    void _OnManifestLoaded();
    void _ConnectionFailure();
    void _OnConnectionChange(bool isConnected);

    Services& _Services;
    OrvaneApp* _App = nullptr;
    bool _IsPerformingTransition = false;
    BaseAppState* _CurrentState = nullptr;
    BaseAppState* _PendingState = nullptr;
    class ContentController* _ContentController = nullptr;
    std::unique_ptr<ContentLoadRetry> _LoadRetry;
};

}
