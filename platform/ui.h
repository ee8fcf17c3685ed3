#pragma once

// The UI facades in one include: the element and its rect transform, and each facade family.
#include "platform/button.h"
#include "platform/element.h"
#include "platform/layout.h"
#include "platform/panel.h"
#include "platform/pictures.h"
#include "platform/scroll_view.h"
#include "platform/slider.h"
#include "platform/text_label.h"
