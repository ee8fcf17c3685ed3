#pragma once

// Opens the Qt Quick view library (see view/view_library.h): beside the program in a build tree,
// in the installed library folder otherwise. Only runs that draw open it.

#include "view/view_library.h"

#include <string>

namespace orvane {

// The view's entry points, or null with `error` saying why (no view in this build, or the
// library could not be opened and the loader's reason).
const ViewLibrary* OpenViewLibrary(std::string& error);

}
