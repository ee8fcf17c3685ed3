/*
 * Creates a key and a certificate signed with that same key, then keeps the certificate as PEM
 * text for clients to trust. Make is a chain of OpenSSL steps joined by `ok`, so the first failure
 * skips the rest and leads to one logged null return. The order matters: the public key, names and
 * extensions must be set before signing, and the PEM is written after it. The object owns both
 * OpenSSL pointers.
 */
#include "tools/content-service/self_signed_certificate.h"

#include "platform/core/log.h"

#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

namespace orvane {

namespace {

// Thirty days, or 2592000 seconds, counted from the moment of creation and not from the backdated
// start.
constexpr long VALID_SECONDS = 30L * 24 * 60 * 60;

std::string OpenSslError()
{
    // Takes the oldest error from the calling thread's queue, which is usually closest to the
    // cause.
    const unsigned long code = ERR_get_error();
    if (code == 0)
        return "unknown OpenSSL error";
    char text[256];
    ERR_error_string_n(code, text, sizeof text);
    return text;
}

bool AddExtension(X509* certificate, int nid, const char* value)
{
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    // Issuer and subject are the same certificate. The "hash" key identifier is computed from the
    // subject's public key, so that key must be set first.
    X509V3_set_ctx(&context, certificate, certificate, nullptr, nullptr, 0);
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
    if (!extension)
        return false;
    // The certificate stores its own copy, so the extension is freed whether or not adding it
    // worked.
    const bool added = X509_add_ext(certificate, extension, -1) == 1;
    X509_EXTENSION_free(extension);
    return added;
}

bool SetRandomSerial(X509* certificate)
{
    unsigned char bytes[16];
    if (RAND_bytes(bytes, sizeof bytes) != 1)
        return false;
    // Clearing the top bit keeps the serial within 16 bytes when encoded as a positive integer.
    bytes[0] &= 0x7f;
    BIGNUM* number = BN_bin2bn(bytes, sizeof bytes, nullptr);
    if (!number)
        return false;
    const bool set = BN_to_ASN1_INTEGER(number, X509_get_serialNumber(certificate)) != nullptr;
    BN_free(number);
    return set;
}

}

std::unique_ptr<SelfSignedCertificate> SelfSignedCertificate::Make()
{
    // Owned from the start, so a failure at any later step still frees the key and certificate.
    std::unique_ptr<SelfSignedCertificate> made(new SelfSignedCertificate());
    made->_Key = EVP_EC_gen("P-256");
    made->_Certificate = X509_new();
    X509* certificate = made->_Certificate;
    bool ok = made->_Key && certificate;
    ok = ok && X509_set_version(certificate, X509_VERSION_3) == 1;
    ok = ok && SetRandomSerial(certificate);
    // An hour of slack before now absorbs clock differences between processes and machines.
    ok = ok && X509_gmtime_adj(X509_getm_notBefore(certificate), -3600) != nullptr;
    ok = ok && X509_gmtime_adj(X509_getm_notAfter(certificate), VALID_SECONDS) != nullptr;
    ok = ok && X509_set_pubkey(certificate, made->_Key) == 1;
    if (ok) {
        // This points at the certificate's own subject, edited in place. The issuer is copied from
        // it, so both entries must be added first.
        X509_NAME* name = X509_get_subject_name(certificate);
        ok = X509_NAME_add_entry_by_txt(name, "O", MBSTRING_ASC,
                 reinterpret_cast<const unsigned char*>("Orvane local content service"), -1, -1, 0) == 1
            && X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                 reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0) == 1
            && X509_set_issuer_name(certificate, name) == 1;
    }
    ok = ok && AddExtension(certificate, NID_basic_constraints, "critical,CA:TRUE");
    ok = ok && AddExtension(certificate, NID_key_usage, "critical,digitalSignature,keyCertSign");
    ok = ok && AddExtension(certificate, NID_ext_key_usage, "serverAuth");
    ok = ok && AddExtension(certificate, NID_subject_key_identifier, "hash");
    ok = ok && AddExtension(certificate, NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost");
    // Success returns the signature's size, hence the test for more than zero.
    ok = ok && X509_sign(certificate, made->_Key, EVP_sha256()) > 0;
    if (ok) {
        BIO* memory = BIO_new(BIO_s_mem());
        ok = memory && PEM_write_bio_X509(memory, certificate) == 1;
        if (ok) {
            char* data = nullptr;
            // The data still belongs to the BIO, so it is copied before the BIO is freed.
            const long length = BIO_get_mem_data(memory, &data);
            made->_Pem.assign(data, static_cast<std::size_t>(length));
        }
        BIO_free(memory);
    }
    if (!ok) {
        DebugLog::Error("Content service: cannot make its certificate: " + OpenSslError());
        return nullptr;
    }
    return made;
}

SelfSignedCertificate::~SelfSignedCertificate()
{
    X509_free(_Certificate);
    EVP_PKEY_free(_Key);
}

}
