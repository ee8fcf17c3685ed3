#pragma once

#include "app/module_handle.h"

#include <vector>

namespace orvane {

class AboutNavButtonItem;
class AboutState;

// The About screen's navigation bar: one item per module. The scene binds each item's button to
// OnNavButtonClick with the item itself.
class AboutNavBar {
public:
    explicit AboutNavBar(std::vector<AboutNavButtonItem*> navItems);

    void Init(AboutState& state);
    void OnNavButtonClick(AboutNavButtonItem& target);
    void HighlightActiveNav(ModuleHandle handle);
    void Clear();

    const std::vector<AboutNavButtonItem*>& NavItems() const { return _NavItems; }

private:
    std::vector<AboutNavButtonItem*> _NavItems;
    AboutState* _State = nullptr;
};

}
