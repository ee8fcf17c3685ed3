/*
 * Fills a constant table of function pointers and returns its address through one C symbol, kept
 * visible for lookup by name.
 */
#include "platform/backends/pulse/pulse_library.h"

#include "platform/backends/pulse/create_system_volume.h"
#include "platform/kinds/volume.h"

namespace orvane {

namespace {

constexpr PulseLibrary ENTRY_POINTS {
    .createSystemVolume = [](MainThreadQueue& queue) { return CreateSystemVolume(queue); },
};

}

}

extern "C" __attribute__((visibility("default"))) const orvane::PulseLibrary* orvane_pulse_library() { return &orvane::ENTRY_POINTS; }
