/*
 * Works on the address text alone: PictureOf drops the size parameters to form the key that groups
 * addresses, WidthOf reads the width, and both walk the query through ForEachParameter. Ranked
 * compares widths first and lets the address text settle ties.
 */
#include "platform/backends/image_loading/image_size_choice.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <tuple>

namespace orvane {

namespace {

constexpr std::string_view SIZE_PARAMETERS[] = { "w", "h", "fit", "fm", "q" };

std::string_view NameOf(std::string_view parameter) { return parameter.substr(0, parameter.find('=')); }

// Calls `each` with every "name=value" of the address's query.
template <typename Each>
void ForEachParameter(std::string_view address, Each each)
{
    address = address.substr(0, address.find('#'));
    const auto question = address.find('?');
    if (question == std::string_view::npos)
        return;
    std::string_view query = address.substr(question + 1);
    while (!query.empty()) {
        const auto amp = std::min(query.find('&'), query.size());
        if (amp > 0)
            each(query.substr(0, amp));
        // After the last parameter amp equals the size, and amp + 1 would run past the view's end.
        query.remove_prefix(std::min(amp + 1, query.size()));
    }
}

// Widths compare with the plain address (its own size) above every named one.
long long WidthRank(std::string_view address)
{
    const auto width = ImageSizeChoice::WidthOf(address);
    return width ? *width : std::numeric_limits<long long>::max();
}

}

std::string ImageSizeChoice::PictureOf(std::string_view address)
{
    std::string_view withoutFragment = address.substr(0, address.find('#'));
    std::string_view path = withoutFragment.substr(0, withoutFragment.find('?'));
    if (auto scheme = path.find("//"); scheme != std::string_view::npos)
        path.remove_prefix(scheme + 2);
    std::string picture(path);
    // The first kept parameter gets '?' and later ones '&': "?w=5&a=1&b=2" becomes "?a=1&b=2".
    char separator = '?';
    ForEachParameter(withoutFragment, [&](std::string_view parameter) {
        if (std::find(std::begin(SIZE_PARAMETERS), std::end(SIZE_PARAMETERS), NameOf(parameter)) != std::end(SIZE_PARAMETERS))
            return;
        picture += separator;
        picture.append(parameter);
        separator = '&';
    });
    return picture;
}

std::optional<int> ImageSizeChoice::WidthOf(std::string_view address)
{
    std::optional<int> width;
    ForEachParameter(address, [&](std::string_view parameter) {
        // "w=" needs at least one digit after it; a bare "w" would also make substr(2) throw.
        if (NameOf(parameter) != "w" || parameter.size() < 3)
            return;
        int value = 0;
        const auto digits = parameter.substr(2);
        const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
        // The whole value must be a positive number: "80px" and "0" are ignored. The last valid
        // width wins.
        if (error == std::errc() && end == digits.data() + digits.size() && value > 0)
            width = value;
    });
    return width;
}

std::vector<std::string> ImageSizeChoice::Ranked(std::string_view asked, std::vector<std::string> held)
{
    const long long wanted = WidthRank(asked);
    // (too small, distance from the size asked, not the asked address, the address): smallest first.
    auto key = [&](const std::string& address) {
        // Asked for 300 with 200, 250, 400 and 800 held, the order is 400, 800, 250, 200. An asked
        // address without a width puts the widest first.
        const long long width = WidthRank(address);
        const bool tooSmall = width < wanted;
        return std::make_tuple(tooSmall, tooSmall ? wanted - width : width - wanted, address != asked, std::string_view(address));
    };
    std::sort(held.begin(), held.end(), [&](const std::string& a, const std::string& b) { return key(a) < key(b); });
    // The key ends with the address, so duplicates are neighbours and unique finds them.
    held.erase(std::unique(held.begin(), held.end()), held.end());
    return held;
}

}
