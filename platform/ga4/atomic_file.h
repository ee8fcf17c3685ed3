#pragma once

#include <string>

namespace orvane {

// Whole-file writes that a crash can never leave half done: the text goes to a temporary file in
// the same folder, is flushed to the disk and then renamed over the target.
class AtomicFile {
public:
    // False with the system's words in `error` when the file could not be replaced; the old content
    // is then untouched. Missing folders are created.
    static bool Write(const std::string& path, const std::string& text, std::string& error);
    // The whole text; false when the file is missing or unreadable (`missing` tells which).
    static bool Read(const std::string& path, std::string& text, bool& missing);
};

}
