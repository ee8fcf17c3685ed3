#pragma once

#include "platform/core/image_size.h"

#include <string>
#include <string_view>

namespace orvane {

// The content service's Images API: the same picture at another size and format, asked for with
// query parameters on the asset's own address (`w`, `h`, `fit`, `fm`, `q`).
class ImagesApi {
public:
    // The content service's asset hosts for images: the default data region's and the EU's.
    static constexpr std::string_view ASSET_HOSTS[] = { "images.ctfassets.net", "images.eu.ctfassets.net" };
    static constexpr int WEBP_QUALITY = 80;

    // True when the address's host is one of the asset hosts, or the host of `serviceBaseUrl` (a local
    // content service serves its assets itself and speaks the same parameters). The port does not
    // count: a local service gets a new one each run, and the addresses it gave before, cached or
    // in a snapshot, are still its own.
    static bool Serves(std::string_view url, std::string_view serviceBaseUrl);

    // The address of the picture at `size`: "?w=W&h=H&fit=fill&fm=webp&q=80" for Fill, "?w=W&fm=webp"
    // for Within with a width. A query already on the address is kept ("&" instead of "?"), and a
    // fragment stays after the parameters. The plain
    // address for a free size.
    static std::string SizedUrl(std::string_view url, const ImageSize& size);

    // "host:port" of an address with or without its scheme, lower case; empty when there is none.
    static std::string Authority(std::string_view url);
};

}
