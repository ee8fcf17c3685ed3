#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <string_view>

namespace orvane {

// The outcome of the analytics service's dependency check, named as the Firebase client names it.
enum class DependencyStatus {
    Available,
    UnavailableDisabled,
    UnavailableInvalid,
    UnavilableMissingPermission,
    UnavailableMissing,
    UnavailableUpdating,
    UnavailableUpdaterequired,
    UnavailableOther,
};

std::string_view DependencyStatusName(DependencyStatus status);

// The analytics service client.
class AnalyticsService {
public:
    virtual ~AnalyticsService() = default;

    // Checks (and fixes where it can) what the client needs, asynchronously. The continuation runs
    // on whatever thread the check finishes on, not on the main thread.
    virtual void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> continuation) = 0;
    virtual void SetAnalyticsCollectionEnabled(bool enabled) = 0;
    virtual void SetSessionTimeoutDuration(std::chrono::seconds timeout) = 0;
    virtual void SetCurrentScreen(const std::string& screenName, const std::string& screenClass) = 0;
    virtual void LogEvent(const std::string& name, const std::string& parameterName, const std::string& parameterValue) = 0;
};

}
