#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace orvane {

class Settings;

// The content service's endpoint. The environment names are fixed; the base address, the space
// and the access token are configuration, read once at start-up by Configure, and held by the
// content controller that uses them.
class ContentfulConstants {
public:
    static constexpr std::string_view DEV_CONTENT = "dev";
    // The production environment; no flow reads it.
    static constexpr std::string_view PROD_CONTENT = "master";

    // The content types of the two manifests.
    static constexpr std::string_view ABOUT_CONTENT_TYPE = "aboutSections";
    static constexpr std::string_view GALLERY_CONTENT_TYPE = "galleryItem";

    // Takes content.base_url, content.space_id and content.access_token from the settings and
    // registers the token with the debug log, which then never shows it. Answers why the values
    // cannot be used, and then keeps the ones it had: the base address must be https (http only for
    // a service on this machine) without query or fragment; the space and the token may hold only
    // letters, digits, '-' and '_', so neither can change the address or a header they go into.
    std::optional<std::string> Configure(const Settings& settings);
    // With no content service (content.base_url empty): only the space, which the snapshot and the
    // cache are checked against; the base address stays empty, so nothing is ever asked.
    std::optional<std::string> ConfigureWithoutService(const Settings& settings);

    // The delivery API's base address, without a trailing "/".
    const std::string& CONTENTFUL_BASE_URL() const { return _BaseUrl; }
    const std::string& SPACE_ID() const { return _SpaceId; }
    const std::string& ACCESS_TOKEN() const { return _AccessToken; }

    // CONTENTFUL_BASE_URL + "/spaces/" + SPACE_ID + "/environments/dev/entries"
    std::string EntriesUrl() const;
    // CONTENTFUL_BASE_URL + "/spaces/" + SPACE_ID + "/environments/dev/locales"
    std::string LocalesUrl() const;

private:
    std::string _BaseUrl;
    std::string _SpaceId;
    std::string _AccessToken;
};

}
