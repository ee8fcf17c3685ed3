#pragma once

#include "app/base_app_state.h"
#include "app/module_handle.h"

namespace orvane {

class AboutNavBar;
class AboutScreen;

// The About section: one screen with four modules and a navigation bar. Every visit starts with
// the information module.
class AboutState final : public BaseAppState {
public:
    AboutState(class AboutScreen& aboutScreen, AboutNavBar& navBar);

    void Init(AppStateController& appStateController, ContentController& contentController) override;
    void EnterState() override;
    void ExitState() override;
    std::string TypeName() const override { return "AboutState"; }

    // Highlights the module's item, reports the request and changes the module.
    void RequestModule(ModuleHandle handle);

    class AboutScreen& AboutScreen;
    AboutNavBar& NavBar;

private:
    void _OnScreenShown();
    void _OnScreenHidden();
};

}
