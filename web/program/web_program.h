#pragma once

namespace orvane {

// Reads the site's settings file, then builds the scene on the web back-ends with the DOM view and
// starts it. Once per page, after the data folder is ready.
void StartWebProgram();

}
