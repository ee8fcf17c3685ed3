#pragma once

#include "platform/core/event.h"

namespace orvane {

class AppStateController;
class Panel;
class ScrollView;
struct Services;

// One module of the About screen. The screen shows and hides it; a module reports, through
// OnHidden, that it has finished hiding, and only then does the screen show the next one.
// Every module starts hidden: alpha 0 and inactive from its creation.
class BaseAboutModule {
public:
    BaseAboutModule(Services& services, Panel& canvas, ScrollView* scroller = nullptr);
    virtual ~BaseAboutModule() = default;
    BaseAboutModule(const BaseAboutModule&) = delete;
    BaseAboutModule& operator=(const BaseAboutModule&) = delete;

    Event<> OnHidden;

    virtual void Init(AppStateController& appStateController);
    // Activates the module and fades it in; overrides fill their content first.
    virtual void Show();
    // Fades the module out, then _OnHidden.
    virtual void Hide();
    // Alpha 0, scrolled to the top, inactive. Any fade still running on the panel is stopped, so
    // that a module cleared in the middle of a fade stays cleared.
    void Clear();

    Panel& Canvas() const { return _Canvas; }
    ScrollView* Scroller() const { return _Scroller; }

protected:
    // Clear, then OnHidden; an override must end by calling this.
    virtual void _OnHidden();

    Services& _Services;
    Panel& _Canvas;
    ScrollView* _Scroller;
    AppStateController* _AppStateController = nullptr;
};

}
