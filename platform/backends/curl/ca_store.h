#pragma once

#include <curl/curl.h>

#include <memory>
#include <string>

namespace orvane {

// A CA bundle parsed once for the whole process. Handed to curl as text, the bundle (the system
// store plus the extra CAs, some 200 KB of PEM) is parsed again for every TLS connection; parsed
// here (each certificate decoded when a verification first asks for it, see ca_lookup.h), every
// connection of every client that trusts the same bundle shares one OpenSSL store.
// Verification stays curl's own: peer and host checks, the flags curl gives its store, its errors.
class CaStore {
public:
    // The store of `bundle` (PEM text from CaBundle::Build), shared with every other holder of the
    // same text; null for an empty bundle, which leaves curl its system store.
    static std::shared_ptr<const CaStore> Shared(const std::string& bundle);

    explicit CaStore(std::string bundle);
    ~CaStore();
    CaStore(const CaStore&) = delete;
    CaStore& operator=(const CaStore&) = delete;

    // Makes `easy` trust exactly this bundle. Without a parsed store (curl on another TLS library,
    // a bundle OpenSSL cannot read) curl gets the text and judges it as before. The store must
    // outlive the transfer.
    void UseFor(CURL* easy) const;
    bool IsParsed() const { return _Store != nullptr; }

private:
    static CURLcode _InstallStore(CURL* easy, void* sslContext, void* store);

    const std::string _Bundle;
    // An X509_STORE, null when there is none; void here so that users of this header need no
    // OpenSSL headers.
    void* const _Store;
};

}
