#pragma once

#include "platform/core/frame_loop.h"
#include "platform/kinds/http.h"

#include <chrono>
#include <memory>
#include <string>

namespace orvane {

class ContentfulConstants;
struct Services;

// One manifest as the service gave it, all its pages merged, or why there is none.
struct ManifestFetch {
    // TooLarge: over what a cache file may hold, so it could never be read back.
    enum class Outcome { Ok, NetworkError, Refused, Unusable, TooLarge };
    Outcome outcome = Outcome::NetworkError;
    std::string url;
    std::string body;
    std::string error;
};

// Fetches an entries address from the content service in pages of ENTRIES_PER_PAGE, in the address's own
// order, and merges the pages: a rate-limited request is tried again after the service's reset
// time (a few times, with jitter), a service that pages without end is not followed past a limit,
// and an answer that is not a manifest page ends the fetch with the reason. The access token
// travels in a header. The pages of one manifest together are held to what a cache file may hold,
// as they arrive.
class ManifestFetcher {
public:
    // Entries asked per request: the most the Content Delivery API answers (its `limit` cap).
    static constexpr int ENTRIES_PER_PAGE = 1000;

    // `contentful` gives the token and the space; it outlives the fetcher.
    ManifestFetcher(Services& services, const ContentfulConstants& contentful);

    // Starts the fetch on the frame loop; the result is set once every page is in or one failed.
    // Each request may take `timeout` before it counts as a network failure.
    std::shared_ptr<Pending<ManifestFetch>> Fetch(std::string url, std::chrono::milliseconds timeout);
    // Whether the service refused the access token (401) on the last request: trying again soon
    // cannot help until the setting is changed.
    bool AccessRefused() const { return _AccessRefused; }

private:
    // Jitter for the rate-limit waits, the same sequence every run.
    struct Jitter {
        unsigned state = 12345;
        double Next()
        {
            state = state * 1103515245u + 12345u;
            return (state >> 16 & 0x7fff) / 32768.0;
        }
    };

    HttpRequest _Request(const std::string& url, std::chrono::milliseconds timeout) const;
    Routine _FetchPages(std::string url, std::chrono::milliseconds timeout, std::shared_ptr<Pending<ManifestFetch>> result);

    Services& _Services;
    const ContentfulConstants& _Contentful;
    Jitter _Jitter;
    bool _AccessRefused = false;
};

}
