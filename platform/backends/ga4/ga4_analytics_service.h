#pragma once

#include "platform/kinds/analytics_service.h"
#include "platform/backends/ga4/ga4_configuration.h"
#include "platform/backends/ga4/ga4_sender.h"
#include "platform/backends/ga4/ga4_session.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace orvane {

struct Ga4Options {
    // Where the app instance id and the queue of unsent events are kept (the app's data folder).
    std::string dataFolder;
    // The time events are stamped with and sessions are measured by.
    std::function<std::chrono::system_clock::time_point()> clock = [] { return std::chrono::system_clock::now(); };
    // Runs on the check's thread before it reports its status: lets a test decide when the check ends.
    std::function<void()> checkGate;
    std::chrono::milliseconds firstRetryDelay { 1000 };
    std::chrono::milliseconds maxRetryDelay { 5 * 60 * 1000 };
    std::chrono::milliseconds connectTimeout { 10000 };
    std::chrono::milliseconds requestTimeout { 30000 };
    // How long destruction (a normal quit) gives the sender to deliver what is queued.
    std::chrono::milliseconds shutdownGrace { 2000 };
    std::size_t maxQueuedEvents = 1000;
};

// The analytics client for a Firebase app stream, speaking the GA4 Measurement Protocol.
//
// The dependency check runs on a thread of its own: it checks the configuration, then loads (or
// makes) the app instance id and the events earlier runs could not send, and makes the sender,
// which starts on the main thread. Until the check has answered Available, and while collection is
// disabled, events are dropped. Reporting (on the main thread) only builds the event and hands it
// to the sender, which posts it through the app's HTTP client, so it never waits for the disk or
// the network.
class Ga4AnalyticsService final : public AnalyticsService {
public:
    static constexpr const char* SCREEN_VIEW_EVENT = "screen_view";

    Ga4AnalyticsService(Ga4SenderPlatform platform, Ga4Configuration configuration, Ga4Options options);
    // Waits for a running check, then lets the sender deliver what is queued for at most about
    // shutdownGrace; unsent events stay in the queue file for the next start.
    ~Ga4AnalyticsService() override;
    Ga4AnalyticsService(const Ga4AnalyticsService&) = delete;
    Ga4AnalyticsService& operator=(const Ga4AnalyticsService&) = delete;

    // Each call reports from a thread of its own; the check itself runs once, later calls report
    // its result.
    void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> continuation) override;
    void SetAnalyticsCollectionEnabled(bool enabled) override { _CollectionEnabled.store(enabled); }
    void SetSessionTimeoutDuration(std::chrono::seconds timeout) override { _Session.SetTimeout(timeout); }
    void SetCurrentScreen(const std::string& screenName, const std::string& screenClass) override;
    void LogEvent(const std::string& name, const std::string& parameterName, const std::string& parameterValue) override;

private:
    void _RunCheck();
    void _Log(const std::string& name, const std::vector<std::pair<std::string, std::string>>& parameters);

    const Ga4SenderPlatform _Platform;
    const Ga4Configuration _Configuration;
    const Ga4Options _Options;
    Ga4Session _Session;
    std::atomic<bool> _CollectionEnabled { true };
    // Written once by the check; _Sender is set before _Available turns true.
    std::atomic<bool> _Available { false };
    DependencyStatus _Status = DependencyStatus::UnavailableOther;
    std::once_flag _CheckOnce;
    // Shared with the main-thread work that starts it, which may find it gone.
    std::shared_ptr<Ga4Sender> _Sender;
    std::mutex _ChecksMutex;
    std::vector<std::thread> _Checks;
};

}
