/*
 * Decides whether an address can be asked for a resized picture, and writes the query that asks
 * for it. Serves compares hosts alone, cut out by Authority and HostOf; SizedUrl edits the text
 * without looking at the host, so that check has to be made beforehand.
 */
#include "content/images_api.h"

#include <algorithm>
#include <cctype>
#include <iterator>

namespace orvane {

std::string ImagesApi::Authority(std::string_view url)
{
    if (auto scheme = url.find("://"); scheme != std::string_view::npos)
        url.remove_prefix(scheme + 3);
    else if (url.starts_with("//"))
        url.remove_prefix(2);
    else
        return {};
    // The path is cut off before the search for '@', so one in the path is not taken for the end
    // of credentials: "//host/x@y" gives "host".
    url = url.substr(0, url.find_first_of("/?#"));
    // Credentials never count as the host.
    if (auto at = url.rfind('@'); at != std::string_view::npos)
        url.remove_prefix(at + 1);
    std::string authority(url);
    std::transform(authority.begin(), authority.end(), authority.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return authority;
}

namespace {

// "host" of "host:port"; an IPv6 literal keeps its brackets.
std::string_view HostOf(std::string_view authority)
{
    const auto colon = authority.rfind(':');
    // A ']' after the last colon means the colon is inside an IPv6 literal: "[::1]" is returned
    // whole, and "[::1]:80" gives "[::1]".
    if (colon == std::string_view::npos || authority.find(']', colon) != std::string_view::npos)
        return authority;
    return authority.substr(0, colon);
}

}

bool ImagesApi::Serves(std::string_view url, std::string_view serviceBaseUrl)
{
    const std::string authority = Authority(url);
    if (authority.empty())
        return false;
    const std::string_view host = HostOf(authority);
    if (std::find(std::begin(ASSET_HOSTS), std::end(ASSET_HOSTS), host) != std::end(ASSET_HOSTS))
        return true;
    // Held in a named string because HostOf returns a view into it.
    const std::string service = Authority(serviceBaseUrl);
    return !service.empty() && host == HostOf(service);
}

std::string ImagesApi::SizedUrl(std::string_view url, const ImageSize& size)
{
    if (size.IsFree())
        return std::string(url);
    // The parameters belong to the query, before any fragment (which never reaches the server).
    const auto hash = std::min(url.find('#'), url.size());
    const std::string_view fragment = url.substr(hash);
    std::string sized(url.substr(0, hash));
    // Only the part before the fragment is searched, so a '?' inside the fragment does not count.
    // At width 300 alone, "p?v=1#top" becomes "p?v=1&w=300&fm=webp#top".
    sized += sized.find('?') == std::string::npos ? '?' : '&';
    if (size.fit == ImageFit::Fill) {
        sized += "w=" + std::to_string(size.width) + "&h=" + std::to_string(size.height) + "&fit=fill&fm=webp&q="
            + std::to_string(WEBP_QUALITY);
        return sized + std::string(fragment);
    }
    if (size.width > 0)
        sized += "w=" + std::to_string(size.width);
    if (size.height > 0)
        sized += std::string(size.width > 0 ? "&" : "") + "h=" + std::to_string(size.height);
    sized += "&fm=webp";
    return sized + std::string(fragment);
}

}
