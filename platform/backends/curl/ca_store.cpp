#include "platform/backends/curl/ca_store.h"

#include "platform/backends/curl/ca_lookup.h"
#include "platform/core/log.h"

#include <openssl/crypto.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509_vfy.h>

#include <map>
#include <mutex>
#include <string>

namespace orvane {

namespace {

// The SSL context curl hands its callback is one of ours only when curl runs on the very OpenSSL
// this program calls; on any other TLS library or version curl gets the text.
bool CurlUsesOpenSsl()
{
    static const bool openSsl = [] {
        const curl_version_info_data* info = curl_version_info(CURLVERSION_NOW);
        const std::string ours = std::string("OpenSSL/") + OpenSSL_version(OPENSSL_VERSION_STRING);
        return info && info->ssl_version && ours == info->ssl_version;
    }();
    return openSsl;
}

// The certificates and CRLs of a PEM text decoded at once, as curl reads a CA blob; null when it
// holds no certificate or a block OpenSSL cannot read.
X509_STORE* ParseWhole(const std::string& bundle)
{
    BIO* text = BIO_new_mem_buf(bundle.data(), static_cast<int>(bundle.size()));
    if (!text)
        return nullptr;
    STACK_OF(X509_INFO)* items = PEM_X509_INFO_read_bio(text, nullptr, nullptr, nullptr);
    BIO_free(text);
    if (!items)
        return nullptr;
    X509_STORE* store = X509_STORE_new();
    int certificates = 0;
    bool failed = store == nullptr;
    for (int i = 0; !failed && i < sk_X509_INFO_num(items); ++i) {
        const X509_INFO* item = sk_X509_INFO_value(items, i);
        if (item->x509) {
            failed = X509_STORE_add_cert(store, item->x509) != 1;
            ++certificates;
        }
        if (!failed && item->crl)
            failed = X509_STORE_add_crl(store, item->crl) != 1;
    }
    sk_X509_INFO_pop_free(items, X509_INFO_free);
    if (failed || certificates == 0) {
        X509_STORE_free(store);
        return nullptr;
    }
    return store;
}

X509_STORE* Parse(const std::string& bundle)
{
    if (!CurlUsesOpenSsl())
        return nullptr;
    X509_STORE* store = X509_STORE_new();
    if (store && AddCertificatesOnDemand(store, bundle))
        return store;
    X509_STORE_free(store);
    store = ParseWhole(bundle);
    if (!store)
        DebugLog::Warning("TLS: cannot parse the CA bundle ahead; curl reads it for each connection");
    return store;
}

}

std::shared_ptr<const CaStore> CaStore::Shared(const std::string& bundle)
{
    if (bundle.empty())
        return nullptr;
    static std::mutex mutex;
    static std::map<std::string, std::weak_ptr<const CaStore>> stores;
    std::lock_guard lock(mutex);
    std::weak_ptr<const CaStore>& entry = stores[bundle];
    if (auto store = entry.lock())
        return store;
    auto store = std::make_shared<const CaStore>(bundle);
    entry = store;
    // Drops the entries of stores nobody holds any more, so that the map stays as small as its users.
    std::erase_if(stores, [](const auto& item) { return item.second.expired(); });
    return store;
}

CaStore::CaStore(std::string bundle)
    : _Bundle(std::move(bundle))
    , _Store(Parse(_Bundle))
{
}

CaStore::~CaStore() { X509_STORE_free(static_cast<X509_STORE*>(_Store)); }

void CaStore::UseFor(CURL* easy) const
{
    if (_Store && curl_easy_setopt(easy, CURLOPT_SSL_CTX_FUNCTION, &CaStore::_InstallStore) == CURLE_OK) {
        curl_easy_setopt(easy, CURLOPT_SSL_CTX_DATA, _Store);
        // Nothing for curl to load before the callback puts the parsed store in place.
        curl_easy_setopt(easy, CURLOPT_CAINFO, nullptr);
        curl_easy_setopt(easy, CURLOPT_CAPATH, nullptr);
        return;
    }
    curl_blob blob {};
    blob.data = const_cast<char*>(_Bundle.data());
    blob.len = _Bundle.size();
    blob.flags = CURL_BLOB_NOCOPY;
    curl_easy_setopt(easy, CURLOPT_CAINFO_BLOB, &blob);
}

CURLcode CaStore::_InstallStore(CURL*, void* sslContext, void* parsed)
{
    auto* context = static_cast<SSL_CTX*>(sslContext);
    auto* store = static_cast<X509_STORE*>(parsed);
    // The flags curl set on the store it made (trusted first, partial chains) go with the context,
    // so that the shared store is never written and checks follow curl's choice.
    const unsigned long curlFlags = X509_VERIFY_PARAM_get_flags(X509_STORE_get0_param(SSL_CTX_get_cert_store(context)));
    if (X509_VERIFY_PARAM_set_flags(SSL_CTX_get0_param(context), curlFlags) != 1)
        return CURLE_OUT_OF_MEMORY;
    // set1 takes a reference of its own: the context may outlive this transfer in curl's caches.
    SSL_CTX_set1_cert_store(context, store);
    return CURLE_OK;
}

}
