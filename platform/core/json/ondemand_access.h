#pragma once

// Private to the JSON back-end: failures made from simdjson's error codes.

#include "platform/core/json/json.h"

namespace orvane {

namespace ondemand = simdjson::ondemand;

// Type and field errors keep their meaning; everything else means the text is not (or no longer)
// readable JSON.
JsonFailure FailureOf(simdjson::error_code error);
JsonFailure WrongKind(std::string_view wanted, JsonKind found);

}
