#pragma once

#include "content/connection_event.h"

#include <chrono>
#include <string>

namespace orvane {

class Routine;
struct Services;

// Answers one question: can the device reach the content service's provider? A change-detecting
// probe reports only changes of the answer; a reporting probe reports every answer.
class ConnectionUtility {
public:
    static inline const std::string DEFAULT_SERVICE_URL = "https://www.contentful.com";

    explicit ConnectionUtility(Services& services);

    float DetectionInterval = 10.0f;
    ConnectionEvent OnConnectionChange;
    ConnectionEvent OnConnectionCheck;
    std::string _ServiceURL = DEFAULT_SERVICE_URL;
    // An unanswered probe counts as no connection after this long; tests shorten it.
    std::chrono::milliseconds RequestTimeout { 30'000 };

    // Starts the periodic change-detecting probe: at once, then every DetectionInterval seconds.
    void Init(const std::string& serviceEnvironment);
    void CheckConnection();
    void PingConnection();
    bool IsConnected() const { return _IsConnected; }

private:
    enum class Probe { ReportChanges, ReportEvery };
    void _CheckConnection();
    Routine _ServicePing();
    Routine _CheckService();
    Routine _Probe(Probe kind);

    Services& _Services;
    bool _IsConnected = true;
};

}
