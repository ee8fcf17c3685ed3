#pragma once

#include "platform/analytics_service.h"

#include <thread>

namespace orvane {

// The analytics client when no analytics endpoint is configured: its dependency check answers
// UnavailableMissing, from a worker thread as a real check would, and nothing is ever sent.
class UnconfiguredAnalyticsService final : public AnalyticsService {
public:
    ~UnconfiguredAnalyticsService() override
    {
        if (_Check.joinable())
            _Check.join();
    }
    void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> continuation) override
    {
        _Check = std::thread([continuation = std::move(continuation)] { continuation(DependencyStatus::UnavailableMissing); });
    }
    void SetAnalyticsCollectionEnabled(bool) override { }
    void SetSessionTimeoutDuration(std::chrono::seconds) override { }
    void SetCurrentScreen(const std::string&, const std::string&) override { }
    void LogEvent(const std::string&, const std::string&, const std::string&) override { }

private:
    std::thread _Check;
};

}
