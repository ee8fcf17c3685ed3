/*
 * Fades one item's bar and label to the same target colour with two tweens of equal length.
 */
#include "app/about_nav_button_item.h"

#include "platform/core/tween.h"
#include "platform/core/ui.h"

namespace orvane {

namespace {
constexpr double COLOR_SECONDS = 0.3;
}

AboutNavButtonItem::AboutNavButtonItem(Tweener& tweener, ImageView& lowerBar, TextLabel& label, ModuleHandle handle)
    : LowerBar(lowerBar)
    , Label(label)
    , Handle(handle)
    , _Tweener(tweener)
{
}

void AboutNavButtonItem::SetActive(bool active)
{
    Color color = active ? ACTIVE_COLOR : INACTIVE_COLOR;
    // The lambdas capture this, so the item must outlive its running tweens.
    _Tweener.To(&LowerBar, [this] { return LowerBar.Tint(); }, [this](Color c) { LowerBar.SetTint(c); }, color, COLOR_SECONDS);
    // A label with no colour of its own reads as INACTIVE_COLOR.
    _Tweener.To(&Label, [this] { return Label.TextColor().value_or(INACTIVE_COLOR); }, [this](Color c) { Label.SetTextColor(c); }, color,
        COLOR_SECONDS);
}

}
