/*
 * Turns a termination signal into an ordinary Qt quit. The handler writes the signal's number into
 * a pipe, and a notifier on the read end wakes the event loop, where _OnSignal drains the pipe and
 * quits. The pipe is global, as a handler gets no object, so only one QuitSignals may live at a
 * time.
 */
#include "view/quit_signals.h"

#include "platform/core/log.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace orvane {

namespace {

constexpr int SIGNALS[] = { SIGTERM, SIGINT, SIGHUP };

// A handler may only write to a pipe: the main thread reads it from the event loop.
int g_Pipe[2] = { -1, -1 };

void OnSignal(int number)
{
    // write may change errno, which the interrupted code may be about to read.
    int saved = errno;
    unsigned char byte = static_cast<unsigned char>(number);
    [[maybe_unused]] auto written = ::write(g_Pipe[1], &byte, 1);
    errno = saved;
}

}

QuitSignals::QuitSignals()
{
    // Non-blocking, so a full pipe cannot hang the handler and the drain loop ends once the pipe
    // is empty.
    if (::pipe2(g_Pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        DebugLog::Warning(std::string("window: SIGTERM, SIGINT and SIGHUP end the app at once (no pipe: ") + std::strerror(errno) + ")");
        return;
    }
    _Notifier = std::make_unique<QSocketNotifier>(g_Pipe[0], QSocketNotifier::Read);
    connect(_Notifier.get(), &QSocketNotifier::activated, this, [this] { _OnSignal(); });
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int number : SIGNALS)
        ::sigaction(number, &action, nullptr);
}

QuitSignals::~QuitSignals()
{
    if (!_Notifier)
        return;
    // Before the pipe closes, so no handler writes to a closed descriptor.
    for (int number : SIGNALS)
        std::signal(number, SIG_DFL);
    _Notifier.reset();
    ::close(g_Pipe[0]);
    ::close(g_Pipe[1]);
    g_Pipe[0] = g_Pipe[1] = -1;
}

void QuitSignals::_OnSignal()
{
    unsigned char byte = 0;
    while (::read(g_Pipe[0], &byte, 1) == 1)
        DebugLog::Info(std::string("window: SIG") + sigabbrev_np(byte) + " received: closing as the window's close does");
    QCoreApplication::quit();
}

}
