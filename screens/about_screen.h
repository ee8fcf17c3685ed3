#pragma once

#include "app/module_handle.h"
#include "screens/base_screen.h"

#include <map>
#include <optional>

namespace orvane {

class AboutInfoModule;
class BaseAboutModule;
class CreditsModule;
class FilmModule;

// The About screen: hosts the four modules and shows one at a time. A change fades the current
// module out before the requested one fades in.
class AboutScreen final : public BaseScreen {
public:
    AboutScreen(Services& services, Element& element, AboutInfoModule& infoModule, class CreditsModule& creditsModule,
        BaseAboutModule& galleryModule, class FilmModule& filmModule);

    void Init(AppStateController& appStateController) override;
    void Show() override;
    void Hide() override;

    // Shows the module of `handle`, after the current one (if any) has faded out. A request made
    // while a change is under way replaces the module still to come: the last request is shown.
    void TransitionToModule(ModuleHandle handle);

    AboutInfoModule& InfoModule;
    class CreditsModule& CreditsModule;
    BaseAboutModule& GalleryModule;
    class FilmModule& FilmModule;

    BaseAboutModule* CurrentModule() const { return _CurrentModule; }
    BaseAboutModule* PendingModule() const { return _PendingModule; }
    // The handle of the module shown or being hidden, if any.
    std::optional<ModuleHandle> CurrentHandle() const;

protected:
    void _OnHidden() override;

private:
    void _OnModuleHidden();

    std::map<ModuleHandle, BaseAboutModule*> _Modules;
    BaseAboutModule* _CurrentModule = nullptr;
    BaseAboutModule* _PendingModule = nullptr;
};

}
