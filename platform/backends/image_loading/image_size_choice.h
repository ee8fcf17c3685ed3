#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvane {

// Which stored copy of a picture stands in for the size asked. The Images API asks one picture at
// many sizes with query parameters (`w`, `h`, `fit`, `fm`, `q`), and the cache keys each address on
// its own; a window of another size asks other addresses, although any size of the picture beats
// a placeholder when the network cannot bring the one asked.
struct ImageSizeChoice {
    // The picture an address shows whatever its size, format and scheme:
    // "https://host/path?w=339&h=339&fit=fill&fm=webp&q=80#x" -> "host/path". Other query
    // parameters stay, in their order: they may name another picture.
    static std::string PictureOf(std::string_view address);

    // The width the address asks (`w=`); none for an address without one, which brings the
    // picture at its own size and so counts as the largest.
    static std::optional<int> WidthOf(std::string_view address);

    // `held` (addresses of one picture) best first for `asked`: the smallest at least as wide as
    // asked, then the others from the widest down. The asked address itself leads among equals.
    static std::vector<std::string> Ranked(std::string_view asked, std::vector<std::string> held);
};

}
