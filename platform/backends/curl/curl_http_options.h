#pragma once

#include <cstddef>
#include <string>

namespace orvane {

// How a CurlHttpClient is set up. TLS verification of peer and host is always on; these options only
// add trust, never remove it.
struct CurlHttpOptions {
    // A PEM file of extra CA certificates (the tls.ca_file setting), trusted on top of the system store.
    std::string caFile;
    // Extra CA certificates as PEM text in memory (a test's own service), also on top of the system store.
    std::string caPem;
    std::string userAgent = "Orvane/1.0";
    // A body larger than this ends the request with a network error instead of filling memory.
    std::size_t maxBodyBytes = 256u * 1024u * 1024u;
};

}
