#pragma once

#include "platform/core/event.h"

namespace orvane {

// Connectivity answers: true when the service's provider could be reached.
using ConnectionEvent = Event<bool>;

}
