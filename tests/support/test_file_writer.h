#pragma once

// The file writer the tests' rigs use: the desktop's worker, or where there are no threads (the
// core's tests under node) the writer that writes at once.
#ifdef __EMSCRIPTEN__
#include "platform/backends/files/inline_file_writer.h"
namespace orvane {
using TestFileWriter = InlineFileWriter;
}
#else
#include "platform/backends/files/worker_file_writer.h"
namespace orvane {
using TestFileWriter = WorkerFileWriter;
}
#endif
