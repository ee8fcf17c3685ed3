#pragma once

// Whether the window can open at all, asked before Qt is: without a display Qt aborts the process
// with a message about reinstalling the application, which says nothing of what is missing.

#include <string>

namespace orvane {

// Empty when the platform Qt will use can show a window (an X server or Wayland compositor that
// answers, or a platform that needs none, such as offscreen); else what is missing and how to run
// the app without a display, in a few lines for the terminal.
std::string DisplayProblem();

}
