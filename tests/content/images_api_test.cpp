/*
 * Checks two steps that work on address text alone: deciding whether a picture's host is one that
 * can resize it, and adding the wanted size and format to the address as query parameters.
 */
#include "content/images_api.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

TEST(ImagesApi, ServesTheAssetHostsAndTheContentServicesOwnHostOnly)
{
    struct Case {
        const char* url;
        bool served;
    };
    const std::string service = "https://127.0.0.1:8443";
    const Case cases[] = {
        { "https://images.ctfassets.net/space/id/token/photo.jpg", true },
        { "//images.ctfassets.net/space/id/token/photo.jpg", true },
        { "https://IMAGES.ctfassets.net/x.jpg", true },
        // A space in the EU data region has its pictures on the EU host.
        { "https://images.eu.ctfassets.net/space/id/token/photo.jpg", true },
        { "//images.eu.ctfassets.net/x.jpg", true },
        { "https://images.us.ctfassets.net/x.jpg", false },
        { "https://127.0.0.1:8443/assets/x.jpg", true },
        // The same service on another run's port.
        { "https://127.0.0.1:9000/assets/x.jpg", true },
        { "https://127.0.0.2:8443/assets/x.jpg", false },
        { "https://downloads.ctfassets.net/x.jpg", false },
        { "https://images.ctfassets.net.example.com/x.jpg", false },
        { "https://user@images.example.com/x.jpg", false },
        { "photo.jpg", false },
    };
    for (const auto& c : cases)
        EXPECT_EQ(ImagesApi::Serves(c.url, service), c.served) << c.url;
    EXPECT_FALSE(ImagesApi::Serves("https://127.0.0.1:8443/assets/x.jpg", ""));
}

TEST(ImagesApi, TheSizedAddressCarriesTheParametersOfThePlace)
{
    // Fill sends both sides, the fit and a quality. Within, with a height of 0, sends just the
    // width and the format.
    EXPECT_EQ(ImagesApi::SizedUrl("https://images.ctfassets.net/a.jpg", { 339, 339, ImageFit::Fill }),
        "https://images.ctfassets.net/a.jpg?w=339&h=339&fit=fill&fm=webp&q=80");
    EXPECT_EQ(ImagesApi::SizedUrl("https://images.ctfassets.net/a.jpg", { 1080, 0, ImageFit::Within }),
        "https://images.ctfassets.net/a.jpg?w=1080&fm=webp");
    // The address already has a query, so the parameters are joined with & and v=2 is kept.
    EXPECT_EQ(ImagesApi::SizedUrl("https://h/a.jpg?v=2", { 1080, 0, ImageFit::Within }), "https://h/a.jpg?v=2&w=1080&fm=webp");
    // The parameters go before a fragment, whatever the fragment holds.
    EXPECT_EQ(ImagesApi::SizedUrl("https://h/a.jpg#part", { 1080, 0, ImageFit::Within }), "https://h/a.jpg?w=1080&fm=webp#part");
    EXPECT_EQ(ImagesApi::SizedUrl("https://h/a.jpg?v=2#x?y", { 90, 90, ImageFit::Fill }), "https://h/a.jpg?v=2&w=90&h=90&fit=fill&fm=webp&q=80#x?y");
    // A default size asks for nothing, so the address comes back unchanged, without even the
    // format.
    EXPECT_EQ(ImagesApi::SizedUrl("https://h/a.jpg", {}), "https://h/a.jpg");
}

}
}
