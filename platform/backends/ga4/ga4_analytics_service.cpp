/*
 * One dependency check, run on a thread of its own, decides whether events are taken and builds
 * the sender they go to. LogEvent and SetCurrentScreen both end in _Log, which drops events until
 * that check has succeeded, then validates the names, touches the session and passes the encoded
 * text on. _Available is the hand-over between the threads: _Sender may be used only after it
 * reads true. Destruction joins the checks first, then closes the service and releases the sender.
 */
#include "platform/backends/ga4/ga4_analytics_service.h"

#include "platform/backends/ga4/app_instance_id.h"
#include "platform/backends/ga4/ga4_event.h"
#include "platform/backends/ga4/ga4_queue_file.h"
#include "platform/core/log.h"
#include "platform/core/main_thread_queue.h"

namespace orvane {

namespace {

std::int64_t MicrosOf(std::chrono::system_clock::time_point time)
{
    return std::chrono::duration_cast<std::chrono::microseconds>(time.time_since_epoch()).count();
}

}

Ga4AnalyticsService::Ga4AnalyticsService(Ga4SenderPlatform platform, Ga4Configuration configuration, Ga4Options options)
    : _Platform(platform)
    , _Configuration(std::move(configuration))
    , _Options(std::move(options))
{
}

Ga4AnalyticsService::~Ga4AnalyticsService()
{
    std::vector<std::thread> checks;
    {
        std::lock_guard lock(_ChecksMutex);
        checks.swap(_Checks);
    }
    // A running check still writes _Sender and _Status, so it has to end before the sender is
    // released below.
    for (std::thread& check : checks)
        check.join();
    // The sender drains the main-thread queue while it delivers: work run there may report again,
    // and finds the service closed.
    _Available.store(false);
    // A posted Start that has not run yet finds its weak pointer expired and does nothing; the
    // sender's destructor makes the last send itself.
    _Sender.reset();
}

void Ga4AnalyticsService::CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> continuation)
{
    // The ticket is taken in the capture list, on the calling thread, so the work counts as begun
    // before the new thread runs.
    std::lock_guard lock(_ChecksMutex);
    // Outside work like any other: on the virtual clock the frames wait for its answer.
    _Checks.emplace_back([this, continuation = std::move(continuation), ticket = _Platform.queue.StartWork()]() mutable {
        // Callers that arrive during the check block here until it ends, so _Status is settled
        // when they read it.
        std::call_once(_CheckOnce, [this] { _RunCheck(); });
        if (continuation)
            continuation(_Status);
        ticket.Release();
    });
}

void Ga4AnalyticsService::_RunCheck()
{
    std::string reason;
    DependencyStatus status = _Configuration.Check(reason);
    if (status == DependencyStatus::UnavailableMissing)
        DebugLog::Info("Analytics: no analytics service configured (" + reason + ")");
    else if (status != DependencyStatus::Available)
        DebugLog::Warning("Analytics: the analytics settings cannot be used (" + reason + ")");

    // With any other status _Sender stays null, and _Available staying false is what keeps _Log
    // from using it.
    if (status == DependencyStatus::Available) {
        const std::string folder = _Options.dataFolder;
        Ga4SenderOptions sender;
        sender.collectUrl = _Configuration.CollectUrl();
        sender.endpointForLog = _Configuration.endpoint;
        sender.appInstanceId = AppInstanceId::LoadOrCreate(folder);
        sender.firstRetryDelay = _Options.firstRetryDelay;
        sender.maxRetryDelay = _Options.maxRetryDelay;
        sender.connectTimeout = _Options.connectTimeout;
        sender.requestTimeout = _Options.requestTimeout;
        sender.shutdownGrace = _Options.shutdownGrace;
        sender.maxQueuedEvents = _Options.maxQueuedEvents;
        Ga4QueueFile file(folder + Ga4QueueFile::FILE_NAME);
        auto queued = file.Load(MicrosOf(_Options.clock()), _Options.maxQueuedEvents);
        if (!queued.empty())
            DebugLog::Info("Analytics: " + std::to_string(queued.size()) + " events of an earlier run are sent first");
        _Sender = std::make_shared<Ga4Sender>(_Platform, std::move(sender), std::move(file), std::move(queued));
        _Platform.queue.Post([sender = std::weak_ptr<Ga4Sender>(_Sender)] {
            if (auto started = sender.lock())
                started->Start();
        });
    }
    // While the gate holds, _Available is still false, so events logged meanwhile are dropped even
    // if the sender was already made.
    if (_Options.checkGate)
        _Options.checkGate();
    _Status = status;
    _Available.store(status == DependencyStatus::Available);
}

void Ga4AnalyticsService::SetCurrentScreen(const std::string& screenName, const std::string& screenClass)
{
    _Log(SCREEN_VIEW_EVENT, { { "screen_name", screenName }, { "screen_class", screenClass } });
}

void Ga4AnalyticsService::LogEvent(const std::string& name, const std::string& parameterName, const std::string& parameterValue)
{
    _Log(name, { { parameterName, parameterValue } });
}

void Ga4AnalyticsService::_Log(const std::string& name, const std::vector<std::pair<std::string, std::string>>& parameters)
{
    if (!_Available.load() || !_CollectionEnabled.load())
        return;
    // Names are the app's own; one the service would refuse is a mistake to show, not to send,
    // since it would cost every other event of its request.
    bool valid = Ga4Event::IsValidName(name);
    // These two parameter names are reserved for the session values that are passed to Encode
    // separately.
    for (const auto& parameter : parameters)
        valid = valid && Ga4Event::IsValidName(parameter.first) && parameter.first != "session_id" && parameter.first != "engagement_time_msec";
    if (!valid) {
        DebugLog::Warning("Analytics: the event " + name + " has a name the service does not take; it is not sent");
        return;
    }
    const auto now = _Options.clock();
    // Reached only by events that passed the name check, so a refused one leaves the session
    // untouched. One clock reading serves both the session and the event's timestamp.
    const Ga4Session::Stamp stamp = _Session.Touch(now);
    _Sender->Add(Ga4Event::Encode(name, parameters, stamp.sessionId, stamp.engagementMilliseconds, MicrosOf(now)));
}

}
