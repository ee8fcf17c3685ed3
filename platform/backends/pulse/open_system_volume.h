#pragma once

// The app's system volume through the sound server's back-end library (pulse_library.h).

#include "platform/kinds/volume.h"

#include <memory>

namespace orvane {

class MainThreadQueue;

// Opens the library now, on this thread, if it is not open yet: the program does it while another
// thread starts the demo content, off the way to the first screen. Safe from any thread.
void LoadSystemVolumeLibrary();

// The sound server's volume; the volume kept in the process, with a warning saying why, when the
// library cannot be opened or no server answers. Opens the library first if nobody did.
std::unique_ptr<SystemVolume> OpenSystemVolume(MainThreadQueue& queue);

}
