/*
 * Probes the service address with one HTTP request and turns the outcome into a yes or no. The
 * periodic and on-demand entry points all start the same coroutine on the frame loop, differing in
 * which event they raise. Each probe leaves its answer in _IsConnected, which the next
 * change-detecting probe compares against.
 */
#include "content/connection_utility.h"

#include "platform/core/frame_loop.h"
#include "platform/kinds/http.h"
#include "platform/core/log.h"
#include "platform/kinds/services.h"

#include <algorithm>

namespace orvane {

ConnectionUtility::ConnectionUtility(Services& services)
    : _Services(services)
{
}

void ConnectionUtility::Init(const std::string&)
{
    _Services.loop.Repeat(0, DetectionInterval, [this] { _CheckConnection(); });
}

void ConnectionUtility::CheckConnection() { _Services.loop.Start(_ServicePing()); }

void ConnectionUtility::_CheckConnection() { CheckConnection(); }

void ConnectionUtility::PingConnection() { _Services.loop.Start(_CheckService()); }

Routine ConnectionUtility::_ServicePing() { return _Probe(Probe::ReportChanges); }

Routine ConnectionUtility::_CheckService() { return _Probe(Probe::ReportEvery); }

Routine ConnectionUtility::_Probe(Probe kind)
{
    auto pending = std::make_shared<Pending<HttpResponse>>();
    HttpRequest request;
    request.url = _ServiceURL;
    request.totalTimeout = RequestTimeout;
    request.connectTimeout = std::min(request.connectTimeout, RequestTimeout);
    // Whether an answer comes is all the probe asks; its body, of any size, is never read.
    request.statusOnly = true;
    _Services.http.Send(std::move(request), [pending](HttpResponse response) { pending->Set(std::move(response)); });
    auto response = co_await *pending;
    bool answer = true;
    // Only a transport error counts as no connection; the HTTP status is not looked at.
    if (!response.error.empty()) {
        DebugLog::Info(response.error);
        answer = false;
    }
    if (kind == Probe::ReportChanges) {
        if (answer != _IsConnected)
            OnConnectionChange.Raise(answer);
    } else {
        OnConnectionCheck.Raise(answer);
    }
    // Stored after the events, so a handler that asks IsConnected() still gets the previous
    // answer.
    _IsConnected = answer;
}

}
