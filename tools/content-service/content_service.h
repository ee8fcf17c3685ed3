#pragma once

#include "tools/content-service/collect_endpoint.h"
#include "tools/content-service/content_space.h"
#include "tools/content-service/fault.h"
#include "tools/content-service/route_monitor.h"

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace orvane {

class SelfSignedCertificate;

struct ContentServiceOptions {
    std::string host = "127.0.0.1";
    // 0 picks a free port.
    int port = 0;
    // Where collect.jsonl is appended; empty keeps collected events in memory only.
    std::filesystem::path dataDir;
    // Server threads at most: each open connection holds one, so this bounds parallel clients.
    // They are made as connections come.
    int threads = 32;
    // Credentials of the collect endpoint; empty takes the space's, then the defaults below.
    std::string firebaseAppId;
    std::string apiSecret;
    // One line per request on stderr (method, path without its query, status), for people.
    bool logRequests = false;
};

// The local content service: HTTPS on 127.0.0.1 with a certificate made when it is constructed,
// serving one space, with faults and counters per route (see README.md).
class ContentService {
public:
    static constexpr const char* DEFAULT_FIREBASE_APP_ID = "1:123456789012:android:0123456789abcdef";
    static constexpr const char* DEFAULT_API_SECRET = "orvaneLocalApiSecret";

    explicit ContentService(ContentSpace space, ContentServiceOptions options = {});
    ~ContentService();
    ContentService(const ContentService&) = delete;
    ContentService& operator=(const ContentService&) = delete;

    // Binds (a restart the port of the earlier start) and starts serving; returns the bound port, or 0
    // when it cannot (the reason is logged).
    int Start();
    // Stops serving; delayed answers are cut short. Safe to call twice.
    void Stop();
    bool IsRunning() const;

    int Port() const { return _Port; }
    // "https://127.0.0.1:PORT"
    std::string BaseUrl() const;
    // "//127.0.0.1:PORT", the start of every asset file url.
    std::string FileHost() const;
    // The PEM certificate a client must trust to talk to this service.
    const std::string& CaPem() const;

    const ContentSpace& Space() const { return _Space; }
    // BaseUrl() + "/spaces/<space>/environments/<environment>/entries?content_type=<type>", no token.
    std::string EntriesUrl(const std::string& contentType, const std::string& environment = "master") const;
    std::string ProbeUrl() const { return BaseUrl() + "/probe"; }
    // The collect address with this service's credentials in its query.
    std::string CollectUrl() const;
    std::string EndpointUrl() const { return BaseUrl() + "/mp/collect"; }
    const std::string& FirebaseAppId() const { return _FirebaseAppId; }
    const std::string& ApiSecret() const { return _ApiSecret; }

    // Faults and counters per route: "entries:<content_type>", "entries" (every content type),
    // "assets", "probe", "collect", "preflight" (OPTIONS of any path), "*" (everything).
    void SetFault(const std::string& route, Fault fault) { _Monitor.SetFault(route, std::move(fault)); }
    void ClearFault(const std::string& route) { _Monitor.ClearFault(route); }
    void ClearFaults() { _Monitor.ClearFaults(); }
    RouteStats Stats(const std::string& route) const { return _Monitor.Stats(route); }
    std::map<std::string, std::string> LastHeaders(const std::string& route) const { return _Monitor.LastHeaders(route); }
    // The last request's path and query as received.
    std::string LastTarget(const std::string& route) const { return _Monitor.LastTarget(route); }
    void ResetStats() { _Monitor.ResetStats(); }

    std::vector<CollectedEvent> CollectedEvents() const { return _Collect.Events(); }
    std::vector<std::string> CollectedLines() const { return _Collect.Lines(); }
    void ClearCollected() { _Collect.Clear(); }

private:
    struct Server;

    const ContentSpace _Space;
    const ContentServiceOptions _Options;
    const std::string _FirebaseAppId;
    const std::string _ApiSecret;
    std::unique_ptr<SelfSignedCertificate> _Certificate;
    RouteMonitor _Monitor;
    CollectEndpoint _Collect;
    std::unique_ptr<Server> _Server;
    int _Port = 0;
};

}
