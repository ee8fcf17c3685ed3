#include "screens/about_screen.h"

#include "platform/kinds/services.h"
#include "platform/core/tween.h"
#include "platform/core/ui.h"
#include "screens/about_info_module.h"
#include "screens/credits_module.h"
#include "screens/film_module.h"

namespace orvane {

namespace {
constexpr double FADE_SECONDS = 0.5;
}

AboutScreen::AboutScreen(Services& services, Element& element, AboutInfoModule& infoModule, class CreditsModule& creditsModule,
    BaseAboutModule& galleryModule, class FilmModule& filmModule)
    : BaseScreen(services, element)
    , InfoModule(infoModule)
    , CreditsModule(creditsModule)
    , GalleryModule(galleryModule)
    , FilmModule(filmModule)
{
}

void AboutScreen::Init(AppStateController& appStateController)
{
    BaseScreen::Init(appStateController);
    _Modules[ModuleHandle::About] = &InfoModule;
    _Modules[ModuleHandle::Gallery] = &GalleryModule;
    _Modules[ModuleHandle::Film] = &FilmModule;
    _Modules[ModuleHandle::Credits] = &CreditsModule;
    for (BaseAboutModule* module : { static_cast<BaseAboutModule*>(&InfoModule), static_cast<BaseAboutModule*>(&CreditsModule), &GalleryModule,
             static_cast<BaseAboutModule*>(&FilmModule) })
        module->OnHidden.Subscribe([this] { _OnModuleHidden(); });
    for (BaseAboutModule* module : { static_cast<BaseAboutModule*>(&InfoModule), &GalleryModule, static_cast<BaseAboutModule*>(&FilmModule),
             static_cast<BaseAboutModule*>(&CreditsModule) })
        module->Init(appStateController);
}

void AboutScreen::Show()
{
    _Element.SetActive(true);
    _Services.tweener.Fade(*_Canvas, 1, FADE_SECONDS).OnComplete([this] { _OnShown(); });
}

void AboutScreen::Hide()
{
    _Services.tweener.Fade(*_Canvas, 0, FADE_SECONDS).OnComplete([this] { _OnHidden(); });
}

void AboutScreen::_OnHidden()
{
    if (_CurrentModule)
        _CurrentModule->Clear();
    _CurrentModule = nullptr;
    // A module change still under way ends with the screen: nothing is shown on a hidden screen.
    _PendingModule = nullptr;
    BaseScreen::_OnHidden();
}

void AboutScreen::TransitionToModule(ModuleHandle handle)
{
    auto* module = _Modules.at(handle);
    if (_CurrentModule) {
        // The current module is already fading out when a module is pending: hiding it again
        // would start a second fade that could still be running when the module is shown again.
        bool changing = _PendingModule != nullptr;
        _PendingModule = module;
        if (!changing)
            _CurrentModule->Hide();
        return;
    }
    module->Show();
    _CurrentModule = module;
    _PendingModule = nullptr;
}

void AboutScreen::_OnModuleHidden()
{
    // A module can report itself hidden with nothing to follow: after the screen was hidden
    // in the middle of a change.
    if (!_PendingModule)
        return;
    auto* next = _PendingModule;
    _PendingModule = nullptr;
    _CurrentModule = next;
    next->Show();
}

std::optional<ModuleHandle> AboutScreen::CurrentHandle() const
{
    for (const auto& [handle, module] : _Modules)
        if (module == _CurrentModule && module)
            return handle;
    return std::nullopt;
}

}
