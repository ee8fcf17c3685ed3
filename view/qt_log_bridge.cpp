/*
 * Replaces Qt's process-wide message handler with one that sorts each message by its type into the
 * debug log.
 */
#include "view/qt_log_bridge.h"

#include "platform/core/log.h"

#include <QString>
#include <QtGlobal>

#include <string>

namespace orvane {

namespace {

void OnQtMessage(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    const auto text = message.toStdString();
    switch (type) {
    case QtCriticalMsg:
        DebugLog::Warning("qt: " + text);
        break;
    // Qt still aborts the process once this handler returns.
    case QtFatalMsg:
        DebugLog::Error("qt: " + text);
        break;
    default:
        DebugLog::Library("qt", text);
        break;
    }
}

}

void RouteQtMessagesToLog() { qInstallMessageHandler(OnQtMessage); }

}
