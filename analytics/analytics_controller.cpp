/*
 * Gates both kinds of report on one atomic flag that Init's dependency check raises, so LogScreen
 * and LogEvent can be called early and then do nothing. Init has to run for anything to be
 * reported, and a failed check leaves the flag false.
 */
#include "analytics/analytics_controller.h"

#include "platform/kinds/analytics_service.h"
#include "platform/core/log.h"

#include <chrono>

namespace orvane {

std::string ScreenClassName(ScreenClass screenClass)
{
    switch (screenClass) {
    case ScreenClass::Home:
        return "Home";
    case ScreenClass::ConcertExperience:
        return "ConcertExperience";
    case ScreenClass::About:
        return "About";
    case ScreenClass::Gallery:
        return "Gallery";
    }
    // Reached only by a value cast from outside the enumeration, which is then named as Home.
    return "Home";
}

void AnalyticsController::Init()
{
    _Service.CheckAndFixDependenciesAsync([this](DependencyStatus status) {
        if (status != DependencyStatus::Available) {
            DebugLog::Error("Could not resolve all Firebase dependencies: " + std::string(DependencyStatusName(status)));
            return;
        }
        DebugLog::Info("Firebase Avaliable");
        _Service.SetAnalyticsCollectionEnabled(true);
        DebugLog::Info("Set user properties.");
        _Service.SetSessionTimeoutDuration(std::chrono::minutes(30));
        // Set last, so that a caller that sees true also finds collection enabled and the timeout
        // set.
        _FirebaseInitialized.store(true);
    });
}

void AnalyticsController::LogScreen(const std::string& screenName, const std::string& screenGroup)
{
    if (_FirebaseInitialized.load())
        _Service.SetCurrentScreen(screenName, screenGroup);
}

void AnalyticsController::LogEvent(const std::string& eventName, const std::string& type, const std::string& value)
{
    if (_FirebaseInitialized.load())
        _Service.LogEvent(eventName, type, value);
}

}
