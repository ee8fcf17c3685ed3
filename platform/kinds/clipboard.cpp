/*
 * Keeps the last text set and also logs it.
 */
#include "platform/kinds/clipboard.h"

#include "platform/core/log.h"

namespace orvane {

void LoggingClipboard::SetText(const std::string& text)
{
    _Text = text;
    DebugLog::Info("Clipboard: " + text);
}

}
