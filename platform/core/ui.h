#pragma once

// The UI facades in one include: the element and its rect transform, and each facade family.
#include "platform/core/button.h"
#include "platform/core/element.h"
#include "platform/core/layout.h"
#include "platform/core/panel.h"
#include "platform/core/pictures.h"
#include "platform/core/scroll_view.h"
#include "platform/core/slider.h"
#include "platform/core/text_label.h"
