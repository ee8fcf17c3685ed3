/*
 * Keeps counters, the last request and pending faults for each route, all behind one mutex. Record
 * and the visits update both the named route and "*", so totals are read like any other route. A
 * Visit raises the in-flight count when built and lowers it when destroyed, which also covers
 * early returns and exceptions. Readers get copies, so nothing they hold depends on the lock.
 */
#include "tools/content-service/route_monitor.h"

#include <algorithm>

namespace orvane {

namespace {

constexpr const char* EVERY_ROUTE = "*";

}

// Keeps a reference, so the monitor must outlive the visit.
RouteMonitor::Visit::Visit(RouteMonitor& monitor, std::string route)
    : _Monitor(monitor)
    , _Route(std::move(route))
{
    _Monitor._Enter(_Route);
}

RouteMonitor::Visit::~Visit() { _Monitor._Leave(_Route); }

// "entries:section" gives "entries"; a route without a colon, such as "assets", is its own family.
std::string RouteMonitor::Family(const std::string& route)
{
    const auto colon = route.find(':');
    return colon == std::string::npos ? route : route.substr(0, colon);
}

void RouteMonitor::Record(const std::string& route, std::map<std::string, std::string> headers, std::string target)
{
    std::lock_guard lock(_Mutex);
    ++_Stats[route].requests;
    ++_Stats[EVERY_ROUTE].requests;
    // Copied here because the route's own entry below takes the originals by move.
    _LastHeaders[EVERY_ROUTE] = headers;
    _LastTargets[EVERY_ROUTE] = target;
    _LastHeaders[route] = std::move(headers);
    _LastTargets[route] = std::move(target);
}

void RouteMonitor::_Enter(const std::string& route)
{
    std::lock_guard lock(_Mutex);
    for (const std::string& name : { route, std::string(EVERY_ROUTE) }) {
        RouteStats& stats = _Stats[name];
        ++stats.inFlight;
        // Only an arrival can raise the peak, so _Leave does not touch it.
        stats.maxConcurrent = std::max(stats.maxConcurrent, stats.inFlight);
    }
}

void RouteMonitor::_Leave(const std::string& route)
{
    std::lock_guard lock(_Mutex);
    --_Stats[route].inFlight;
    --_Stats[EVERY_ROUTE].inFlight;
}

void RouteMonitor::SetFault(const std::string& route, Fault fault)
{
    std::lock_guard lock(_Mutex);
    _Faults[route] = std::move(fault);
}

void RouteMonitor::ClearFault(const std::string& route)
{
    std::lock_guard lock(_Mutex);
    _Faults.erase(route);
}

void RouteMonitor::ClearFaults()
{
    std::lock_guard lock(_Mutex);
    _Faults.clear();
}

std::optional<Fault> RouteMonitor::TakeFault(const std::string& route)
{
    std::lock_guard lock(_Mutex);
    // Goes from the exact route to its family and then "*", stopping at the first fault found.
    for (const std::string& name : { route, Family(route), std::string(EVERY_ROUTE) }) {
        auto found = _Faults.find(name);
        if (found == _Faults.end())
            continue;
        // Copied before the erase below can destroy it, so the caller sees `times` as it was
        // before this use.
        Fault fault = found->second;
        // With `times` at 2, the second call erases the fault. Zero or less is never counted down
        // and lasts until cleared or replaced.
        if (found->second.times > 0 && --found->second.times == 0)
            _Faults.erase(found);
        return fault;
    }
    return std::nullopt;
}

RouteStats RouteMonitor::Stats(const std::string& route) const
{
    std::lock_guard lock(_Mutex);
    auto found = _Stats.find(route);
    return found == _Stats.end() ? RouteStats {} : found->second;
}

std::map<std::string, std::string> RouteMonitor::LastHeaders(const std::string& route) const
{
    std::lock_guard lock(_Mutex);
    auto found = _LastHeaders.find(route);
    return found == _LastHeaders.end() ? std::map<std::string, std::string> {} : found->second;
}

std::string RouteMonitor::LastTarget(const std::string& route) const
{
    std::lock_guard lock(_Mutex);
    auto found = _LastTargets.find(route);
    return found == _LastTargets.end() ? std::string {} : found->second;
}

// The peak restarts from what is running now: 9 requests, 3 in flight and a peak of 5 become 0, 3
// and 3.
void RouteMonitor::ResetStats()
{
    std::lock_guard lock(_Mutex);
    // In-flight counts belong to requests still running; keep them so their visits end cleanly.
    for (auto& [route, stats] : _Stats)
        stats = RouteStats { 0, stats.inFlight, stats.inFlight };
    _LastHeaders.clear();
    _LastTargets.clear();
}

}
