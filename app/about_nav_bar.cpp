/*
 * Passes a tapped item's module to the About state, which calls back to recolour the items. Init
 * must come before the first click, since _State starts out null.
 */
#include "app/about_nav_bar.h"

#include "app/about_nav_button_item.h"
#include "app/about_state.h"
#include "platform/core/log.h"

namespace orvane {

AboutNavBar::AboutNavBar(std::vector<AboutNavButtonItem*> navItems)
    : _NavItems(std::move(navItems))
{
}

void AboutNavBar::Init(AboutState& state) { _State = &state; }

void AboutNavBar::OnNavButtonClick(AboutNavButtonItem& target)
{
    DebugLog::Info("nav item click: " + ModuleHandleName(target.Handle));
    _State->RequestModule(target.Handle);
}

void AboutNavBar::HighlightActiveNav(ModuleHandle handle)
{
    // Setting each item fades the previous one out without having to remember it.
    for (auto* item : _NavItems)
        item->SetActive(item->Handle == handle);
}

void AboutNavBar::Clear()
{
    for (auto* item : _NavItems)
        item->SetActive(false);
}

}
