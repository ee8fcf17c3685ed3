#pragma once

#include "platform/core/event.h"
#include "platform/core/geometry.h"

namespace orvane {

// The device-tilt event: the position the tilted image moves to.
using GyroscopeEvent = Event<Vec2>;

}
