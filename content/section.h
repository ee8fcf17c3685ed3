#pragma once

namespace orvane {

// The section identifiers of the about manifest. The manifest parse compares the identifier text
// itself ("about", "credits", "film"); this enumeration is the model's vocabulary only.
enum class Section { gallery = 0, film = 1, about = 2, credits = 3 };

}
