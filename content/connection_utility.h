#pragma once

#include "content/connection_event.h"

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
