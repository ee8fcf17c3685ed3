#pragma once

#include "tools/content-service/fault.h"

#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace orvane {

struct RouteStats {
    int requests = 0;
    int inFlight = 0;
    int maxConcurrent = 0;
};

// Faults, counters and the last request's headers, per route. Routes are "entries:<content_type>",
// "assets", "probe", "collect"; "*" stands for every route. Safe from every server thread.
class RouteMonitor {
public:
    // While a visit lives, the request counts as in flight on its route (and on "*").
    class Visit {
    public:
        Visit(RouteMonitor& monitor, std::string route);
        ~Visit();
        Visit(const Visit&) = delete;
        Visit& operator=(const Visit&) = delete;

    private:
        RouteMonitor& _Monitor;
        std::string _Route;
    };

    // Counts the request and records its headers (names in lower case) and target.
    void Record(const std::string& route, std::map<std::string, std::string> headers, std::string target);

    // A fault for `route` replaces any earlier one of the same route. "entries" matches every
    // content type, "*" every route; the most specific one wins.
    void SetFault(const std::string& route, Fault fault);
    void ClearFault(const std::string& route);
    void ClearFaults();
    // The fault this request gets, if any; counts down its `times`.
    std::optional<Fault> TakeFault(const std::string& route);

    RouteStats Stats(const std::string& route) const;
    std::map<std::string, std::string> LastHeaders(const std::string& route) const;
    std::string LastTarget(const std::string& route) const;
    // Forgets counts and recorded requests (faults stay).
    void ResetStats();

    static std::string Family(const std::string& route);

private:
    void _Enter(const std::string& route);
    void _Leave(const std::string& route);

    mutable std::mutex _Mutex;
    std::map<std::string, Fault> _Faults;
    std::map<std::string, RouteStats> _Stats;
    std::map<std::string, std::map<std::string, std::string>> _LastHeaders;
    std::map<std::string, std::string> _LastTargets;
};

}
