#pragma once

#include "tools/content-service/collect_endpoint.h"
#include "tools/content-service/content_space.h"
#include "tools/content-service/entries_index.h"
#include "tools/content-service/image_transform.h"

#include <map>
#include <memory>
#include <optional>
#include <string>

namespace orvane {



// An answer of the service before it goes on the wire (and before any fault changes it).
struct Reply {
    int status = 200;
    std::string body;
    std::string contentType = "application/json";
    std::map<std::string, std::string> headers;
};

// The routes' answers, free of the HTTP server: entries pages, asset files, the probe, collect.
class ContentRoutes {
public:
    // `fileHost` ("//127.0.0.1:PORT") is what asset urls point at.
    ContentRoutes(const ContentSpace& space, const std::string& fileHost, CollectEndpoint& collect);

    // `environment` is empty for /spaces/{space}/entries. `bearer` is the Authorization header's value.
    Reply Entries(const std::string& spaceId, const std::string& environment, const std::multimap<std::string, std::string>& parameters,
        const std::string& authorization, const std::string& requestId) const;
    // The space's locales: {"sys":{"type":"Array"},"total","skip","limit","items"}.
    Reply Locales(const std::string& spaceId, const std::string& environment, const std::multimap<std::string, std::string>& parameters,
        const std::string& authorization, const std::string& requestId) const;
    // The file, or with Images API parameters (see ImageTransform) the picture they ask for.
    Reply Asset(const std::string& name, const std::multimap<std::string, std::string>& parameters, const std::string& ifNoneMatch,
        const std::string& ifModifiedSince, const std::string& requestId) const;
    static Reply Probe();
    Reply Collect(const std::multimap<std::string, std::string>& parameters, const std::string& body) const;

    static Reply Error(int status, const std::string& requestId);
    // The refusal when the token, space or environment is wrong; none when they are right.
    std::optional<Reply> Refusal(const std::string& spaceId, const std::string& environment,
        const std::multimap<std::string, std::string>& parameters, const std::string& authorization, const std::string& requestId) const;
    static std::string HttpDate(std::time_t time);

private:
    struct ServedFile {
        const SpaceFile* file = nullptr;
        std::string etag;
        std::string contentType;
    };

    const ContentSpace& _Space;
    EntriesIndex _Index;
    std::map<std::string, ServedFile> _Files;
    CollectEndpoint& _Collect;
    // Shared by the server's threads; it keeps every picture it made.
    std::unique_ptr<ImageTransformer> _Transformer = std::make_unique<ImageTransformer>();
};

}
