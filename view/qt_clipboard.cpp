/*
 * Puts text on the desktop's clipboard through Qt's application object, or logs a warning when Qt
 * offers no clipboard.
 */
#include "view/qt_clipboard.h"

#include "platform/core/log.h"

#include <QClipboard>
#include <QGuiApplication>

namespace orvane {

void QtClipboard::SetText(const std::string& text)
{
    auto* clipboard = QGuiApplication::clipboard();
    if (!clipboard) {
        DebugLog::Warning("Clipboard: no clipboard to put the text on");
        return;
    }
    clipboard->setText(QString::fromStdString(text));
}

}
