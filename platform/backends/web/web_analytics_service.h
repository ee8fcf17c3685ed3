#pragma once

#include "platform/core/main_thread_queue.h"
#include "platform/kinds/analytics_service.h"

#include <chrono>
#include <memory>
#include <string>

namespace orvane {

// Analytics from the browser: events in the Measurement Protocol's form, queued in the page's
// storage (localStorage, so that a closed page loses none) and posted with fetch keepalive to the
// relay at `endpoint`, also when the page is hidden or closed. A site is public: the API secret is
// never part of it; the relay its operator runs adds the secret. Without an endpoint or an app id
// the check answers UnavailableMissing and nothing is queued.
class WebAnalyticsService final : public AnalyticsService {
public:
    static constexpr int SEND_DELAY_MS = 2000;

    WebAnalyticsService(MainThreadQueue& queue, std::string endpoint, std::string firebaseAppId);
    ~WebAnalyticsService() override;

    void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> continuation) override;
    void SetAnalyticsCollectionEnabled(bool enabled) override { _Enabled = enabled; }
    void SetSessionTimeoutDuration(std::chrono::seconds timeout) override { _SessionTimeout = timeout; }
    void SetCurrentScreen(const std::string& screenName, const std::string& screenClass) override;
    void LogEvent(const std::string& name, const std::string& parameterName, const std::string& parameterValue) override;

private:
    void _Queue(const std::string& name, const std::string& firstName, const std::string& firstValue,
        const std::string& secondName, const std::string& secondValue);

    const std::string _CollectUrl;
    bool _Enabled = true;
    std::chrono::seconds _SessionTimeout { 1800 };
};

}
