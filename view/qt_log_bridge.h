#pragma once

// Qt's own messages (its warnings about the environment, fonts, threads) go to the debug log
// under the prefix "qt", at debug level: library chatter, not the app's warnings. Critical and
// fatal messages stay warnings and errors. Qt-free, so the driver can call it without Qt headers.
namespace orvane {

void RouteQtMessagesToLog();

}
