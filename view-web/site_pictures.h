#pragma once

#include <string>

namespace orvane {

// Where one of the view's own pictures lies on the site. The site carries them as WebP, converted
// from the bundled PNG and JPEG files when it is built (scripts/web): "earth.png" is
// "images/earth.webp" under the assets' address.
inline std::string SitePicture(const std::string& assetsBase, const std::string& source)
{
    auto dot = source.rfind('.');
    std::string extension = dot == std::string::npos ? std::string() : source.substr(dot);
    if (extension == ".png" || extension == ".jpg" || extension == ".jpeg")
        return assetsBase + "images/" + source.substr(0, dot) + ".webp";
    return assetsBase + "images/" + source;
}

}
