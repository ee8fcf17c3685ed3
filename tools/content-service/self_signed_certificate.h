#pragma once

#include <memory>
#include <string>

typedef struct x509_st X509;
typedef struct evp_pkey_st EVP_PKEY;

namespace orvane {

// A P-256 key and a self-signed certificate for 127.0.0.1 and localhost, made in memory at start.
// Only a client told to trust CaPem() accepts it, so a test's service is trusted by that test alone.
class SelfSignedCertificate {
public:
    // Null when OpenSSL fails (the reason is logged).
    static std::unique_ptr<SelfSignedCertificate> Make();
    ~SelfSignedCertificate();
    SelfSignedCertificate(const SelfSignedCertificate&) = delete;
    SelfSignedCertificate& operator=(const SelfSignedCertificate&) = delete;

    X509* Certificate() const { return _Certificate; }
    EVP_PKEY* Key() const { return _Key; }
    const std::string& CaPem() const { return _Pem; }

private:
    SelfSignedCertificate() = default;

    X509* _Certificate = nullptr;
    EVP_PKEY* _Key = nullptr;
    std::string _Pem;
};

}
