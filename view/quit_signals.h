#pragma once

// SIGTERM, SIGINT and SIGHUP (a session's log-out, Ctrl+C in the terminal, the terminal closing)
// end the window as its close button does: the event loop quits and everything is put away on the
// way out (the analytics queue written, the log's last line and its close).

#include <QObject>

#include <memory>

class QSocketNotifier;

namespace orvane {

class QuitSignals : public QObject {
public:
    // Catches the signals while this object lives; the default actions come back after it.
    QuitSignals();
    ~QuitSignals() override;
    QuitSignals(const QuitSignals&) = delete;
    QuitSignals& operator=(const QuitSignals&) = delete;

private:
    void _OnSignal();
    std::unique_ptr<QSocketNotifier> _Notifier;
};

}
