#pragma once

#include "app/module_handle.h"
#include "platform/core/geometry.h"

namespace orvane {

class ImageView;
class TextLabel;
class Tweener;

// One item of the About navigation bar: a label with a bar under it, coloured while its module
// is the requested one.
class AboutNavButtonItem {
public:
    static constexpr Color ACTIVE_COLOR { 74 / 255.0f, 144 / 255.0f, 226 / 255.0f, 1 };
    static constexpr Color INACTIVE_COLOR { 155 / 255.0f, 155 / 255.0f, 155 / 255.0f, 1 };

    AboutNavButtonItem(Tweener& tweener, ImageView& lowerBar, TextLabel& label, ModuleHandle handle);

    // Tweens the bar's and the label's colour to the active or inactive colour.
    void SetActive(bool active);

    ModuleHandle ItemReference() const { return Handle; }

    ImageView& LowerBar;
    TextLabel& Label;
    ModuleHandle Handle;

private:
    Tweener& _Tweener;
};

}
