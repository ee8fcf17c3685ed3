#include "view/system_browser.h"

#include "platform/core/child_environment.h"
#include "platform/core/log.h"

#include <QDesktopServices>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace orvane {

namespace {

constexpr int START_WAIT_MILLISECONDS = 3000;

}

SystemBrowser::SystemBrowser(std::function<void(const std::string& url)> onFailed)
    : _OnFailed(std::move(onFailed))
{
}

SystemBrowser::~SystemBrowser()
{
    // An opener still running (xdg-open waits for a browser it started itself) is stopped without
    // a report; the browser it started is a process of its own and stays.
    for (auto* process : findChildren<QProcess*>()) {
        // Disconnected before the kill: waitForFinished can emit finished, which would run the
        // handler and call _OnFailed during destruction.
        process->disconnect(this);
        process->kill();
        process->waitForFinished(START_WAIT_MILLISECONDS);
    }
}

BrowserResult SystemBrowser::Open(const std::string& url)
{
    auto opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (opener.isEmpty()) {
        if (QDesktopServices::openUrl(QUrl(QString::fromStdString(url))))
            return BrowserResult::Opened;
        DebugLog::Warning("Browser: the system browser could not be started for " + url);
        return BrowserResult::NoBrowser;
    }
    auto* process = new QProcess(this);
    process->setProgram(opener);
    process->setArguments({ QString::fromStdString(url) });
    // The opener, and the browser it starts (which outlives the app), get none of the app's own
    // variables: they carry its secrets.
    QStringList environment;
    for (const auto& entry : ChildEnvironment::Entries())
        environment.push_back(QString::fromStdString(entry));
    process->setEnvironment(environment);
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    connect(process, &QProcess::finished, this, [this, process, url](int exitCode, QProcess::ExitStatus status) {
        process->deleteLater();
        if (status == QProcess::NormalExit && exitCode == 0)
            return;
        DebugLog::Warning("Browser: xdg-open found no browser for " + url + " (exit code " + std::to_string(exitCode) + ")");
        if (_OnFailed)
            _OnFailed(url);
    });
    process->start();
    if (!process->waitForStarted(START_WAIT_MILLISECONDS)) {
        DebugLog::Warning("Browser: xdg-open could not be started for " + url + ": " + process->errorString().toStdString());
        process->disconnect(this);
        delete process;
        return BrowserResult::NoBrowser;
    }
    return BrowserResult::Opened;
}

}
