/*
 * Checks how parsed CA stores are shared between equal bundle texts, and what a client built on
 * such a bundle trusts. Local services, each with a CA of its own, stand on both sides: some have
 * their CA in the bundle, a stranger does not. Requests go through a real client and its queue,
 * and the services' request counts show whether a refused connection got as far as a request.
 */
#include "platform/backends/curl/ca_store.h"

#include "platform/backends/curl/ca_bundle.h"
#include "platform/backends/curl/curl_http_client.h"
#include "platform/core/log.h"
#include "tools/content-service/test_support.h"

#include <gtest/gtest.h>
#include <openssl/pem.h>

namespace orvane {
namespace {

TEST(CaStoreTest, OneStorePerBundleTextNoneForAnEmptyOne)
{
    LocalService first;
    LocalService second;
    ASSERT_TRUE(first.Started() && second.Started());
    const std::string bundle = CaBundle::Build(first.ClientOptions());
    const auto store = CaStore::Shared(bundle);
    ASSERT_TRUE(store);
    EXPECT_TRUE(store->IsParsed());
    // Compares pointers: the same text must give the very same store, not an equal one.
    EXPECT_EQ(CaStore::Shared(bundle), store);
    EXPECT_NE(CaStore::Shared(CaBundle::Build(second.ClientOptions())), store);
    EXPECT_EQ(CaStore::Shared(""), nullptr);
}

TEST(CaStoreTest, BundleWhoseStoreWasReleasedGetsANewOne)
{
    LocalService local;
    ASSERT_TRUE(local.Started());
    const std::string bundle = CaBundle::Build(local.ClientOptions());
    // The returned pointer is a temporary and the test keeps no other, so the store may be gone
    // before the next call, which must still return a usable one.
    CaStore::Shared(bundle).reset();
    const auto again = CaStore::Shared(bundle);
    ASSERT_TRUE(again);
    EXPECT_TRUE(again->IsParsed());
}

// The parsed store is the whole bundle, and nothing more: each CA in it is trusted, a service whose
// CA is not in it is refused before any request reaches it.
TEST(CaStoreTest, ClientTrustsEveryCaOfItsBundleAndNoOther)
{
    LocalService first;
    LocalService second;
    LocalService stranger;
    ASSERT_TRUE(first.Started() && second.Started() && stranger.Started());
    CurlHttpOptions options;
    // PEM blocks can simply be joined; the stranger's CA is left out on purpose.
    options.caPem = first.service.CaPem() + second.service.CaPem();
    ASSERT_TRUE(CaStore::Shared(CaBundle::Build(options))->IsParsed());
    MainThreadQueue queue;
    CurlHttpClient client(queue, options);
    for (LocalService* trusted : { &first, &second }) {
        const auto response = SendAndWait(client, queue, GetRequest(trusted->service.ProbeUrl()));
        ASSERT_TRUE(response);
        EXPECT_TRUE(response->Succeeded()) << response->error;
    }
    const auto refused = SendAndWait(client, queue, GetRequest(stranger.service.ProbeUrl()));
    ASSERT_TRUE(refused);
    EXPECT_TRUE(refused->IsNetworkError());
    EXPECT_NE(refused->error.find("certificate"), std::string::npos) << refused->error;
    // No request counted means that the TLS handshake failed first, so nothing of the request
    // reached the stranger.
    EXPECT_EQ(stranger.service.Stats("probe").requests, 0);
}

// The same certificate as a "TRUSTED CERTIFICATE" block, which only OpenSSL's own reader takes.
std::string AsTrustedCertificate(const std::string& pem)
{
    // The BIO reads straight from the string's memory, so the string must outlive it.
    BIO* in = BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size()));
    X509* certificate = PEM_read_bio_X509(in, nullptr, nullptr, nullptr);
    BIO_free(in);
    BIO* out = BIO_new(BIO_s_mem());
    std::string text;
    // If reading or writing fails the text stays empty, which the caller has to check.
    if (certificate && PEM_write_bio_X509_AUX(out, certificate) == 1) {
        char* data = nullptr;
        const long length = BIO_get_mem_data(out, &data);
        // The data pointer leads into the buffer of the BIO, so the bytes are copied before that
        // is freed.
        text.assign(data, static_cast<std::size_t>(length));
    }
    BIO_free(out);
    X509_free(certificate);
    return text;
}

TEST(CaStoreTest, BundleWithOtherBlocksIsParsedWholeAndTrustsTheSame)
{
    LocalService asTrusted;
    LocalService plain;
    LocalService stranger;
    ASSERT_TRUE(asTrusted.Started() && plain.Started() && stranger.Started());
    CurlHttpOptions options;
    options.caPem = AsTrustedCertificate(asTrusted.service.CaPem()) + plain.service.CaPem();
    // Makes sure the conversion worked; otherwise the bundle would hold the plain CA alone and the
    // test would not cover mixed blocks.
    ASSERT_NE(options.caPem.find("BEGIN TRUSTED CERTIFICATE"), std::string::npos);
    ASSERT_TRUE(CaStore::Shared(CaBundle::Build(options))->IsParsed());
    MainThreadQueue queue;
    CurlHttpClient client(queue, options);
    for (LocalService* trusted : { &asTrusted, &plain }) {
        const auto response = SendAndWait(client, queue, GetRequest(trusted->service.ProbeUrl()));
        ASSERT_TRUE(response);
        EXPECT_TRUE(response->Succeeded()) << response->error;
    }
    const auto refused = SendAndWait(client, queue, GetRequest(stranger.service.ProbeUrl()));
    ASSERT_TRUE(refused);
    EXPECT_TRUE(refused->IsNetworkError());
}

// A block OpenSSL cannot read leaves the text to curl, which trusts nothing of such a bundle.
TEST(CaStoreTest, BundleWithAnUnreadableBlockTrustsNothing)
{
    LocalService local;
    ASSERT_TRUE(local.Started());
    // Starts before the client is built, so that a warning logged during construction is caught
    // too.
    CaptureLog log;
    CurlHttpOptions options;
    // The service's own CA comes first and is intact, so the refusal below shows that one bad
    // block costs the whole bundle its trust.
    options.caPem = local.service.CaPem() + "-----BEGIN CERTIFICATE-----\nbm90IGEgY2VydGlmaWNhdGU=\n-----END CERTIFICATE-----\n";
    MainThreadQueue queue;
    CurlHttpClient client(queue, options);
    const auto response = SendAndWait(client, queue, GetRequest(local.service.ProbeUrl()));
    ASSERT_TRUE(response);
    EXPECT_TRUE(response->IsNetworkError());
    EXPECT_EQ(local.service.Stats("probe").requests, 0);
    EXPECT_TRUE(log.Contains("TLS: cannot parse the CA bundle ahead; curl reads it for each connection"));
}

}
}
