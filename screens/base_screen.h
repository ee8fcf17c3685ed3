#pragma once

#include "platform/core/event.h"

namespace orvane {

class AppStateController;
class Element;
class Panel;
struct Services;

// A full screen: an element with a panel on it. The owning state shows and hides it and learns from
// OnShown and OnHidden when it has finished appearing and disappearing. The base behaviour is
// instant; the screens of the states replace Show and Hide with fades.
class BaseScreen {
public:
    BaseScreen(Services& services, Element& element);
    virtual ~BaseScreen() = default;

    Event<> OnShown;
    Event<> OnHidden;

    virtual void Init(AppStateController& appStateController);
    virtual void Show();
    virtual void Hide();

    Element& Owner() const { return _Element; }
    Panel* Canvas() const { return _Canvas; }

protected:
    virtual void _OnShown();
    virtual void _OnHidden();

    Services& _Services;
    Element& _Element;
    Panel* _Canvas = nullptr;
    AppStateController* _AppStateController = nullptr;

private:
    void _EnableCanvas();
    void _DisableCanvas();
};

}
