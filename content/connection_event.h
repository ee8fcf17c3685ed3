#pragma once

#include "platform/event.h"

namespace orvane {

// Connectivity answers: true when the service's provider could be reached.
using ConnectionEvent = Event<bool>;

}
