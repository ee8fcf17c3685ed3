/*
 * Checks the gate that decides what a media path may open: a file directly in the assets folder, a
 * web address, or nothing. A table of paths runs through one parameterized test, which compares
 * the kind, the target and whether a reason was given. Two smaller tests cover a missing assets
 * folder and the shortening of untidy text for printing.
 */
#include "platform/backends/mpv/media_location.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

using Kind = MediaLocation::Kind;

// For a rejected path the target is expected to be empty, so no partly resolved path comes back to
// a caller.
struct LocationCase {
    const char* path;
    Kind kind;
    const char* target;
};

class MediaLocationTest : public ::testing::TestWithParam<LocationCase> { };

TEST_P(MediaLocationTest, ResolvesOrRefuses)
{
    auto expected = GetParam();
    auto location = MediaLocation::Resolve(expected.path, "/opt/app/assets");
    EXPECT_EQ(location.kind, expected.kind) << location.reason;
    EXPECT_EQ(location.target, expected.target);
    // A reason is present exactly when the path is refused; an accepted one must leave it empty.
    EXPECT_EQ(location.reason.empty(), expected.kind != Kind::Rejected);
}

// File names are judged after percent-decoding: %2E%2E counts as ".." and %2F as a slash, so both
// are refused, while "..video.mp4" only begins with dots and is accepted. Web addresses are not
// decoded, so their %2F reaches the target as written. The scheme matches in either case.
INSTANTIATE_TEST_SUITE_P(Paths, MediaLocationTest,
    ::testing::Values(
        // The bundled video, and file names the way a file address may spell them.
        LocationCase { "file:///star_field_fly_v03.mp4", Kind::AssetFile, "/opt/app/assets/star_field_fly_v03.mp4" },
        LocationCase { "FILE:///clip.mp4", Kind::AssetFile, "/opt/app/assets/clip.mp4" },
        LocationCase { "file:///two%20words.mp4", Kind::AssetFile, "/opt/app/assets/two words.mp4" },
        LocationCase { "file:///..video.mp4", Kind::AssetFile, "/opt/app/assets/..video.mp4" },
        // Web addresses pass unchanged, watch pages included.
        LocationCase { "https://video.example/watch?v=abcdefghijk", Kind::WebAddress, "https://video.example/watch?v=abcdefghijk" },
        LocationCase { "http://127.0.0.1:8080/a.mp4", Kind::WebAddress, "http://127.0.0.1:8080/a.mp4" },
        LocationCase { "HTTPS://video.example/a%2F..%2Fb", Kind::WebAddress, "HTTPS://video.example/a%2F..%2Fb" },
        // Out of the assets folder, by any spelling.
        LocationCase { "file:///../etc/passwd", Kind::Rejected, "" },
        LocationCase { "file:///..", Kind::Rejected, "" },
        LocationCase { "file:///.", Kind::Rejected, "" },
        LocationCase { "file:///%2E%2E", Kind::Rejected, "" },
        LocationCase { "file:///..%2Fetc%2Fpasswd", Kind::Rejected, "" },
        LocationCase { "file:///sub/clip.mp4", Kind::Rejected, "" },
        LocationCase { "file:///..\\secret", Kind::Rejected, "" },
        LocationCase { "file:////etc/passwd", Kind::Rejected, "" },
        LocationCase { "file://host/clip.mp4", Kind::Rejected, "" },
        LocationCase { "file:///", Kind::Rejected, "" },
        LocationCase { "file:///clip.mp4%00.txt", Kind::Rejected, "" },
        LocationCase { "file:///clip%2", Kind::Rejected, "" },
        LocationCase { "file:///clip%zz.mp4", Kind::Rejected, "" },
        LocationCase { "file:///clip.mp4?x=1", Kind::Rejected, "" },
        // Plain paths and the engine's own protocols, which would read or run what they name.
        LocationCase { "/etc/passwd", Kind::Rejected, "" },
        LocationCase { "star_field_fly_v03.mp4", Kind::Rejected, "" },
        LocationCase { "av://lavfi:sine", Kind::Rejected, "" },
        LocationCase { "edl://%10%/etc/passwd", Kind::Rejected, "" },
        LocationCase { "memory://text", Kind::Rejected, "" },
        LocationCase { "ftp://files.example/a.mp4", Kind::Rejected, "" },
        LocationCase { "", Kind::Rejected, "" },
        // Addresses without a host or with characters no address holds.
        LocationCase { "https://", Kind::Rejected, "" },
        LocationCase { "https:///watch", Kind::Rejected, "" },
        LocationCase { "https://video.example/a b", Kind::Rejected, "" },
        LocationCase { "https://video.example/a\nb", Kind::Rejected, "" }));

TEST(MediaLocationAssets, WithoutAnAssetsFolderNoFileIsPlayed)
{
    // The same path resolves in the table above, so the empty folder alone causes the refusal. Web
    // addresses do not depend on the folder and still pass.
    auto location = MediaLocation::Resolve("file:///star_field_fly_v03.mp4", {});
    EXPECT_EQ(location.kind, Kind::Rejected);
    EXPECT_EQ(location.reason, "no assets folder is set");
    EXPECT_EQ(MediaLocation::Resolve("https://video.example/a.mp4", {}).kind, Kind::WebAddress);
}

TEST(MediaLocationPrintable, MasksControlCharactersAndCutsLongText)
{
    // Each control character becomes one question mark, so the text keeps its length: four
    // characters in, four out.
    EXPECT_EQ(MediaLocation::Printable("a\nb\x01"), "a?b?");
    auto printable = MediaLocation::Printable(std::string(1000, 'x'));
    // The cut leaves 300 characters and adds three dots, so 1000 characters become 303.
    EXPECT_EQ(printable, std::string(300, 'x') + "...");
}

}
}
