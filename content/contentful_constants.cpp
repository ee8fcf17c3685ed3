/*
 * Checks the content service's settings and stores them as the parts that the two request
 * addresses are joined from. Both configure methods work on local copies and assign the members
 * only after the last check, so a refused configuration leaves the earlier values whole. The
 * address methods check nothing themselves and rely on the checks made here.
 */
#include "content/contentful_constants.h"

#include "platform/core/log.h"
#include "platform/core/settings.h"

#include <algorithm>

namespace orvane {

namespace {

// Compares plain ASCII ranges, so the locale has no say and an accented letter is refused. Empty
// text is refused as well, which catches a setting left blank.
bool IsPlainToken(std::string_view text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
    });
}

bool IsLoopbackAddress(std::string_view url)
{
    constexpr std::string_view HTTP = "http://";
    auto host = url.substr(HTTP.size());
    host = host.substr(0, host.find('/'));
    // An IPv6 host holds colons itself, so it is matched before the cut at ':' below. Only a port
    // may follow the bracket: "[::1]:8080" passes, "[::1].example" does not.
    if (host.starts_with("[::1]"))
        return host.size() == 5 || host[5] == ':';
    // The whole name has to match: "localhost:8080" is cut to "localhost" and passes,
    // "localhost.example" is refused.
    auto name = host.substr(0, host.find(':'));
    return name == "127.0.0.1" || name == "localhost";
}

std::optional<std::string> CheckBaseUrl(std::string_view url)
{
    if (url.find_first_of("?#") != std::string_view::npos)
        return "the content service address must not hold a query or fragment";
    // Without the cast, a platform with signed char would see bytes from 0x80 up as negative and
    // count them as control characters.
    if (std::any_of(url.begin(), url.end(), [](char c) { return static_cast<unsigned char>(c) <= ' '; }))
        return "the content service address must not hold spaces or control characters";
    // "https://127.0.0.1@elsewhere.example" goes to elsewhere.example, and user info in an address
    // ends up in logs: neither belongs in the service's address.
    if (auto scheme = url.find("://"); scheme != std::string_view::npos) {
        auto rest = url.substr(scheme + 3);
        if (rest.substr(0, rest.find('/')).find('@') != std::string_view::npos)
            return "the content service address must not hold user information";
    }
    if (url.starts_with("https://") && url.size() > 8)
        return std::nullopt;
    if (url.starts_with("http://") && IsLoopbackAddress(url))
        return std::nullopt;
    return "the content service address must be an https address (http only on this machine): '" + std::string(url) + "'";
}

}

std::optional<std::string> ContentfulConstants::Configure(const Settings& settings)
{
    auto baseUrl = settings.Get(Settings::CONTENT_BASE_URL);
    // The address methods add their own "/" after the base, so one left here would be doubled.
    while (!baseUrl.empty() && baseUrl.back() == '/')
        baseUrl.pop_back();
    auto spaceId = settings.Get(Settings::CONTENT_SPACE_ID);
    auto accessToken = settings.Get(Settings::CONTENT_ACCESS_TOKEN);
    // Registered first, so that no message below can show it.
    DebugLog::AddSecret(accessToken);
    if (auto problem = CheckBaseUrl(baseUrl))
        return problem;
    if (!IsPlainToken(spaceId))
        return "the content space identifier may hold only letters, digits, '-' and '_'";
    if (!IsPlainToken(accessToken))
        return "the content access token may hold only letters, digits, '-' and '_'";
    _BaseUrl = std::move(baseUrl);
    _SpaceId = std::move(spaceId);
    _AccessToken = std::move(accessToken);
    return std::nullopt;
}

std::optional<std::string> ContentfulConstants::ConfigureWithoutService(const Settings& settings)
{
    auto spaceId = settings.Get(Settings::CONTENT_SPACE_ID);
    if (!IsPlainToken(spaceId))
        return "the content space identifier may hold only letters, digits, '-' and '_'";
    // Address and token are emptied so that nothing from an earlier Configure stays in use.
    _BaseUrl.clear();
    _SpaceId = std::move(spaceId);
    _AccessToken.clear();
    return std::nullopt;
}

std::string ContentfulConstants::EntriesUrl() const
{
    return CONTENTFUL_BASE_URL() + "/spaces/" + SPACE_ID() + "/environments/" + std::string(DEV_CONTENT) + "/entries";
}

std::string ContentfulConstants::LocalesUrl() const
{
    return CONTENTFUL_BASE_URL() + "/spaces/" + SPACE_ID() + "/environments/" + std::string(DEV_CONTENT) + "/locales";
}

}
