#pragma once

// The app's own shared libraries, opened at run time (the view, the sound server's back-end):
// found only where the program itself lies, beside it in a build tree or in its installed library
// folder, never through a search path.

#include <string>

namespace orvane {

// Opens the library `name` beside the program, else in the installed library folder, and returns
// the address of its `symbol`; null with `error` saying why. The library stays loaded for the life
// of the process.
void* OpenProgramLibrary(const std::string& name, const char* symbol, std::string& error);

}
