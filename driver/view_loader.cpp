/*
 * Finds the view library's entry function at run time and returns what it gives, or null with a
 * reason.
 */
#include "driver/view_loader.h"

#include "platform/core/program_library.h"

namespace orvane {

const ViewLibrary* OpenViewLibrary(std::string& error)
{
#ifndef ORVANE_VIEW_LIBRARY_NAME
    error = "this build has no view; use --headless --script FILE";
    return nullptr;
#else
    std::string why;
    // decltype only names the function's type, so nothing is linked here.
    auto* entry = reinterpret_cast<decltype(&orvane_view_library)>(
        OpenProgramLibrary(ORVANE_VIEW_LIBRARY_NAME, "orvane_view_library", why));
    if (!entry) {
        error = "the view library: " + why;
        return nullptr;
    }
    return entry();
#endif
}

}
