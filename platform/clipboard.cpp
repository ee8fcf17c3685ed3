/*
 * Keeps the last text in memory and writes it to the log.
 */
#include "platform/clipboard.h"

#include "platform/log.h"

namespace orvane {

void LoggingClipboard::SetText(const std::string& text)
{
    _Text = text;
    DebugLog::Info("Clipboard: " + text);
}

}
