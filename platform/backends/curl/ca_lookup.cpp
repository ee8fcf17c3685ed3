#include "platform/backends/curl/ca_lookup.h"

#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <cstring>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace orvane {

namespace {

// One certificate of the bundle: its subject read up front, the certificate once asked for.
struct Entry {
    std::vector<unsigned char> der;
    X509_NAME* subject = nullptr;
    X509* certificate = nullptr;
    bool decoded = false;
};

// What the lookup holds; it goes with the store (the lookup's free callback).
struct Certificates {
    std::mutex mutex;
    std::vector<Entry> entries;

    ~Certificates()
    {
        for (Entry& entry : entries) {
            X509_NAME_free(entry.subject);
            X509_free(entry.certificate);
        }
    }
};

// The subject of a DER certificate, found by stepping over the fields before it:
// Certificate ::= SEQUENCE { tbsCertificate SEQUENCE { [0] version OPTIONAL, serialNumber,
// signature, issuer, validity, subject, ... }, ... }
X509_NAME* SubjectOf(const std::vector<unsigned char>& der)
{
    const unsigned char* at = der.data();
    const unsigned char* end = at + der.size();
    long length = 0;
    int tag = 0;
    int tagClass = 0;
    auto header = [&] {
        const int flags = ASN1_get_object(&at, &length, &tag, &tagClass, end - at);
        // 0x80: malformed or longer than what is left; 0x01: indefinite length, which DER has not.
        return (flags & 0x81) == 0;
    };
    if (!header() || tag != V_ASN1_SEQUENCE || !header() || tag != V_ASN1_SEQUENCE)
        return nullptr;
    end = at + length;
    const unsigned char* field = nullptr;
    auto next = [&] {
        field = at;
        if (!header())
            return false;
        at += length;
        return true;
    };
    if (!next())
        return nullptr;
    if (tagClass == V_ASN1_CONTEXT_SPECIFIC && tag == 0 && !next())
        return nullptr;
    for (int i = 0; i < 4; ++i)
        if (!next())
            return nullptr;
    if (tag != V_ASN1_SEQUENCE || tagClass != V_ASN1_UNIVERSAL)
        return nullptr;
    return d2i_X509_NAME(nullptr, &field, at - field);
}

// Reads the PEM blocks of `bundle`; false for a block that is not a plain certificate or cannot be read.
bool ReadEntries(const std::string& bundle, std::vector<Entry>& entries)
{
    std::unique_ptr<BIO, decltype(&BIO_free)> text(BIO_new_mem_buf(bundle.data(), static_cast<int>(bundle.size())), &BIO_free);
    if (!text)
        return false;
    bool readable = true;
    for (;;) {
        char* name = nullptr;
        char* headers = nullptr;
        unsigned char* data = nullptr;
        long length = 0;
        if (PEM_read_bio(text.get(), &name, &headers, &data, &length) != 1) {
            // The end of the text shows as "no start line"; anything else is a block that cannot be read.
            const unsigned long error = ERR_peek_last_error();
            readable = ERR_GET_LIB(error) == ERR_LIB_PEM && ERR_GET_REASON(error) == PEM_R_NO_START_LINE;
            break;
        }
        const bool certificate = std::strcmp(name, PEM_STRING_X509) == 0 || std::strcmp(name, PEM_STRING_X509_OLD) == 0;
        const bool plain = headers == nullptr || headers[0] == '\0';
        if (certificate && plain && length > 0) {
            Entry& entry = entries.emplace_back();
            entry.der.assign(data, data + length);
            entry.subject = SubjectOf(entry.der);
            readable = entry.subject != nullptr;
        } else {
            readable = false;
        }
        OPENSSL_free(name);
        OPENSSL_free(headers);
        OPENSSL_free(data);
        if (!readable)
            break;
    }
    ERR_clear_error();
    return readable && !entries.empty();
}

// OpenSSL asks by subject when it looks for an issuer (or, for partial chains, the certificate
// itself) that its store does not hold yet. Every certificate with that subject is decoded and put
// in the store, where later verifications find it without asking again.
int FindBySubject(X509_LOOKUP* lookup, X509_LOOKUP_TYPE type, const X509_NAME* name, X509_OBJECT* found)
{
    if (type != X509_LU_X509 || !name)
        return 0;
    auto& certificates = *static_cast<Certificates*>(X509_LOOKUP_get_method_data(lookup));
    X509_STORE* store = X509_LOOKUP_get_store(lookup);
    std::lock_guard lock(certificates.mutex);
    X509* first = nullptr;
    for (Entry& entry : certificates.entries) {
        if (X509_NAME_cmp(entry.subject, name) != 0)
            continue;
        if (!entry.decoded) {
            entry.decoded = true;
            const unsigned char* der = entry.der.data();
            entry.certificate = d2i_X509(nullptr, &der, static_cast<long>(entry.der.size()));
            if (entry.certificate && X509_STORE_add_cert(store, entry.certificate) != 1) {
                X509_free(std::exchange(entry.certificate, nullptr));
                ERR_clear_error();
            }
        }
        if (!first && entry.certificate)
            first = entry.certificate;
    }
    // Like OpenSSL's own lookups, the answer borrows what the store holds; the caller takes the
    // reference it keeps.
    if (!first || X509_OBJECT_set1_X509(found, first) != 1)
        return 0;
    X509_free(first);
    return 1;
}

void FreeCertificates(X509_LOOKUP* lookup) { delete static_cast<Certificates*>(X509_LOOKUP_get_method_data(lookup)); }

X509_LOOKUP_METHOD* OnDemandMethod()
{
    // One method for the whole process, never freed: lookups point to it for as long as any store lives.
    static X509_LOOKUP_METHOD* method = [] {
        X509_LOOKUP_METHOD* made = X509_LOOKUP_meth_new("orvane PEM bundle on demand");
        if (made) {
            X509_LOOKUP_meth_set_get_by_subject(made, &FindBySubject);
            X509_LOOKUP_meth_set_free(made, &FreeCertificates);
        }
        return made;
    }();
    return method;
}

}

bool AddCertificatesOnDemand(X509_STORE* store, const std::string& bundle)
{
    auto certificates = std::make_unique<Certificates>();
    X509_LOOKUP_METHOD* method = OnDemandMethod();
    if (!method || !ReadEntries(bundle, certificates->entries))
        return false;
    X509_LOOKUP* lookup = X509_STORE_add_lookup(store, method);
    if (!lookup)
        return false;
    X509_LOOKUP_set_method_data(lookup, certificates.release());
    return true;
}

}
