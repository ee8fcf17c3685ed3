#pragma once

#include "platform/event.h"
#include "platform/geometry.h"

namespace orvane {

// The device-tilt event: the position the tilted image moves to.
using GyroscopeEvent = Event<Vec2>;

}
