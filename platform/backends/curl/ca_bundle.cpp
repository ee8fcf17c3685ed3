/*
 * Joins extra CA certificates, from a file, from text or from both, to the system's own store as
 * one PEM text. Build gathers the extras first and reads the system store only when at least one
 * was accepted. A source that cannot be used is logged and skipped, and the others still count.
 */
#include "platform/backends/curl/ca_bundle.h"

#include "platform/core/atomic_file.h"
#include "platform/core/log.h"

#include <curl/curl.h>

#include <cstddef>
#include <string_view>

namespace orvane {

namespace {

constexpr std::string_view PEM_CERTIFICATE_BEGIN = "-----BEGIN CERTIFICATE-----";
constexpr const char* DEBIAN_BUNDLE = "/etc/ssl/certs/ca-certificates.crt";
// Debian's whole store is about 200 KB; a CA file many times that is not a CA file.
constexpr std::size_t MAX_CA_FILE_BYTES = 16u * 1024u * 1024u;

// Keeps a newline on both sides of each joint, so one certificate's END line cannot run into the
// next one's BEGIN line.
void AppendPem(std::string& bundle, const std::string& pem)
{
    if (!bundle.empty() && bundle.back() != '\n')
        bundle += '\n';
    bundle += pem;
    if (!bundle.empty() && bundle.back() != '\n')
        bundle += '\n';
}

}

std::string CaBundle::SystemBundlePath()
{
    std::string path = DEBIAN_BUNDLE;
    if (CURL* easy = curl_easy_init()) {
        char* builtIn = nullptr;
        // The query can succeed and still give null, when libcurl was built without a default
        // path; the Debian path then stays.
        if (curl_easy_getinfo(easy, CURLINFO_CAINFO, &builtIn) == CURLE_OK && builtIn && *builtIn)
            path = builtIn;
        curl_easy_cleanup(easy);
    }
    return path;
}

std::string CaBundle::Build(const CurlHttpOptions& options)
{
    std::string extra;
    if (!options.caFile.empty()) {
        std::string text;
        if (const FileStatus read = AtomicFile::Read(options.caFile, text, MAX_CA_FILE_BYTES); !read)
            DebugLog::Warning("TLS: cannot read the extra CA file (" + read.Detail + "); it is not trusted");
        else if (text.find(PEM_CERTIFICATE_BEGIN) == std::string::npos)
            DebugLog::Warning("TLS: the extra CA file " + options.caFile + " holds no PEM certificate; it is not trusted");
        else
            AppendPem(extra, text);
    }
    if (!options.caPem.empty()) {
        if (options.caPem.find(PEM_CERTIFICATE_BEGIN) == std::string::npos)
            DebugLog::Warning("TLS: the extra CA text holds no PEM certificate; it is not trusted");
        else
            AppendPem(extra, options.caPem);
    }
    // Empty means that no extra CA was accepted, not that the system store is empty: it has not
    // been read yet.
    if (extra.empty())
        return {};

    std::string bundle;
    const std::string systemPath = SystemBundlePath();
    if (const FileStatus read = AtomicFile::Read(systemPath, bundle, MAX_CA_FILE_BYTES); !read)
        DebugLog::Warning("TLS: cannot read the system CA bundle (" + read.Detail + "); only the extra CAs are trusted");
    AppendPem(bundle, extra);
    return bundle;
}

}
