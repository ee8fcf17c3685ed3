/*
 * Installs a process-wide handler that turns each ALSA error callback into one log line, and names
 * PipeWire's log file through the environment.
 */
#include "driver/library_logs.h"

#include <alsa/error.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace orvane {

namespace {

void OnAlsaMessage(const char* file, int line, const char* function, int error, const char* format, ...)
{
    // Longer messages are cut to 1023 characters.
    char text[1024];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    std::string message = std::string(file ? file : "?") + ":" + std::to_string(line) + " (" + (function ? function : "?") + ") " + text;
    // Zero means the message carries no error code to explain.
    if (error)
        message += std::string(": ") + snd_strerror(error);
    DebugLog::Library("alsa", message);
}

}

void RouteLibraryLogs(const std::filesystem::path& dataFolder, LogLevel terminalLevel)
{
    snd_lib_error_set_handler(OnAlsaMessage);
    // A variable that is set but empty also counts as the user's choice.
    if (terminalLevel > LogLevel::Debug && !std::getenv("PIPEWIRE_DEBUG") && !std::getenv("PIPEWIRE_LOG"))
        ::setenv("PIPEWIRE_LOG", (dataFolder / "pipewire.log").c_str(), 0);
}

}
