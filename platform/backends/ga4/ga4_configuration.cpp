/*
 * Decides whether the three analytics settings are usable and turns them into the address events
 * are posted to. Check first collects the absent settings, then tests the endpoint, the app id and
 * the secret in that order, and the first malformed one supplies the reason. CollectUrl tests
 * nothing itself: it relies on Check having answered Available, above all on the endpoint having
 * no query or fragment.
 */
#include "platform/backends/ga4/ga4_configuration.h"

#include "platform/core/settings.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <string_view>

namespace orvane {

namespace {

// Empty text is refused, which the callers rely on for empty parts. The unsigned char matters
// because std::isdigit is undefined for negative values.
bool IsDigits(std::string_view text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); });
}

bool IsLowerLetters(std::string_view text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(), [](unsigned char c) { return c >= 'a' && c <= 'z'; });
}

bool IsHexDigits(std::string_view text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isxdigit(c); });
}

// The comparison with ' ' covers the space and the control characters below it, and 0x7f is DEL;
// bytes from 0x80 up pass.
bool HasSpaceOrControl(std::string_view text)
{
    return std::any_of(text.begin(), text.end(), [](unsigned char c) { return c <= ' ' || c == 0x7f; });
}

// Firebase's app id: "1:<project number>:<platform>:<hex>", e.g. "1:1234567890:android:0a1b2c3d".
bool IsFirebaseAppId(std::string_view id)
{
    // Cuts at the first three colons and leaves the remainder whole, so a fourth colon lands in
    // the last part and fails the hex test. "1:1234567890:android:0a1b2c3d" gives "1",
    // "1234567890", "android" and "0a1b2c3d".
    std::string_view parts[4];
    for (int i = 0; i < 3; ++i) {
        const auto colon = id.find(':');
        if (colon == std::string_view::npos)
            return false;
        parts[i] = id.substr(0, colon);
        id.remove_prefix(colon + 1);
    }
    parts[3] = id;
    return IsDigits(parts[0]) && IsDigits(parts[1]) && IsLowerLetters(parts[2]) && IsHexDigits(parts[3]);
}

// 127.a.b.c written out as four decimal numbers: a name that merely starts with "127." can be any
// machine at all.
bool IsLoopbackIPv4(std::string_view host)
{
    int parts = 0;
    while (true) {
        const auto dot = host.find('.');
        const auto part = host.substr(0, dot);
        if (!IsDigits(part) || part.size() > 3 || std::stoi(std::string(part)) > 255 || (parts == 0 && part != "127"))
            return false;
        ++parts;
        // The last part has no dot after it. "127.0.1" arrives here with three parts and is
        // refused.
        if (dot == std::string_view::npos)
            return parts == 4;
        host.remove_prefix(dot + 1);
    }
}

bool IsLoopbackHost(std::string_view host)
{
    // The IPv6 form keeps its brackets because CheckEndpoint leaves them on the host.
    return host == "localhost" || host == "[::1]" || IsLoopbackIPv4(host);
}

// https://host[:port]/path, or http:// to a loopback host (a local test service); no query or fragment,
// since the client puts the credentials in the query itself.
bool CheckEndpoint(std::string_view url, std::string& reason)
{
    if (HasSpaceOrControl(url) || url.find_first_of("?#") != std::string_view::npos) {
        reason = "analytics.endpoint must be an address without spaces, query or fragment";
        return false;
    }
    const bool secure = url.rfind("https://", 0) == 0;
    const bool plain = url.rfind("http://", 0) == 0;
    if (!secure && !plain) {
        reason = "analytics.endpoint must be an https address";
        return false;
    }
    std::string_view rest = url.substr(secure ? 8 : 7);
    std::string_view authority = rest.substr(0, rest.find('/'));
    // Must come before the host is cut at a colon: "localhost:1@other" would otherwise pass as
    // localhost while naming the machine "other".
    if (authority.find('@') != std::string_view::npos) {
        reason = "analytics.endpoint must not hold user information";
        return false;
    }
    std::string_view host = authority;
    // A bracketed host holds colons of its own, so it ends at the bracket: "[::1]:8080" gives
    // "[::1]", while "localhost:8080" gives "localhost". Without a closing bracket the whole
    // authority is kept, which is no loopback name.
    if (host.rfind("[", 0) == 0)
        host = host.substr(0, host.find(']') == std::string_view::npos ? host.size() : host.find(']') + 1);
    else
        host = host.substr(0, host.find(':'));
    if (host.empty()) {
        reason = "analytics.endpoint has no host";
        return false;
    }
    if (plain && !IsLoopbackHost(host)) {
        reason = "analytics.endpoint must be an https address (plain http only to this machine)";
        return false;
    }
    return true;
}

}

Ga4Configuration Ga4Configuration::FromSettings(const Settings& settings)
{
    // The values are matched to the fields by position, and all three are strings, so a changed
    // field order would still compile.
    return { settings.Get(Settings::ANALYTICS_ENDPOINT), settings.Get(Settings::ANALYTICS_FIREBASE_APP_ID),
        settings.Get(Settings::ANALYTICS_API_SECRET) };
}

DependencyStatus Ga4Configuration::Check(std::string& reason) const
{
    std::string missing;
    const auto noteMissing = [&](std::string_view value, std::string_view key) {
        if (value.empty())
            missing += (missing.empty() ? "" : ", ") + std::string(key);
    };
    noteMissing(endpoint, Settings::ANALYTICS_ENDPOINT);
    noteMissing(firebaseAppId, Settings::ANALYTICS_FIREBASE_APP_ID);
    noteMissing(apiSecret, Settings::ANALYTICS_API_SECRET);
    // Absence is reported before any malformed value, with every missing key in one message joined
    // by ", ".
    if (!missing.empty()) {
        reason = "not set: " + missing;
        return DependencyStatus::UnavailableMissing;
    }
    if (!CheckEndpoint(endpoint, reason))
        return DependencyStatus::UnavailableInvalid;
    if (!IsFirebaseAppId(firebaseAppId)) {
        reason = "analytics.firebase_app_id is not a Firebase app id (1:<project number>:<platform>:<hex>)";
        return DependencyStatus::UnavailableInvalid;
    }
    if (HasSpaceOrControl(apiSecret)) {
        reason = "analytics.api_secret holds spaces or control characters";
        return DependencyStatus::UnavailableInvalid;
    }
    reason.clear();
    return DependencyStatus::Available;
}

std::string Ga4Configuration::CollectUrl() const
{
    // Both values were checked to hold no spaces or controls; the rest is escaped here.
    const auto escape = [](std::string_view text) {
        // Each other byte becomes '%' and two hex digits: ':' is 0x3A, so its halves 3 and 10 give
        // "%3A", and "1:12:ios:ab" becomes "1%3A12%3Aios%3Aab".
        static constexpr char HEX[] = "0123456789ABCDEF";
        std::string escaped;
        for (unsigned char c : text) {
            if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
                escaped += static_cast<char>(c);
            } else {
                escaped += '%';
                escaped += HEX[c >> 4];
                escaped += HEX[c & 15];
            }
        }
        return escaped;
    };
    return endpoint + "?firebase_app_id=" + escape(firebaseAppId) + "&api_secret=" + escape(apiSecret);
}

}
