#pragma once

#include <cstddef>
#include <string>

namespace orvane {

// The id the Measurement Protocol knows this installation by: 32 lower-case hex digits, made once
// and kept in the data folder so that every start reports as the same app instance.
class AppInstanceId {
public:
    static constexpr const char* FILE_NAME = "/analyticsInstance.txt";
    // The id and a line break; anything much larger holds no id of ours and is not read.
    static constexpr std::size_t MAX_FILE_BYTES = 4 * 1024;

    // The id kept in `dataFolder`, or a new one that is then kept there. A file that holds no valid
    // id, or cannot be read (no regular file, too large), is replaced with a warning; when the new id cannot be written it still serves this run.
    static std::string LoadOrCreate(const std::string& dataFolder);

    static bool IsValid(const std::string& id);
};

}
