#pragma once

#include <string>

namespace orvane {

// The id the Measurement Protocol knows this installation by: 32 lower-case hex digits, made once
// and kept in the data folder so that every start reports as the same app instance.
class AppInstanceId {
public:
    static constexpr const char* FILE_NAME = "/analyticsInstance.txt";

    // The id kept in `dataFolder`, or a new one that is then kept there. A file that holds no valid
    // id is replaced with a warning; when the new id cannot be written it still serves this run.
    static std::string LoadOrCreate(const std::string& dataFolder);

    static bool IsValid(const std::string& id);
};

}
