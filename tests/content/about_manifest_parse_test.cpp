/*
 * Feeds about manifests, from a fixture file and from inline JSON, to the parser and checks the
 * result or the reason for failure. A successful parse holds optional about, credits and film
 * sections, picked from the entries under includes by their section identifier. Parsing leaves the
 * content model alone; ApplyTo moves the sections into it afterwards. Where messages matter, a
 * captured log shows what parsing wrote.
 */
#include "content/about_manifest_parse.h"

#include "content/content_model.h"
#include "content_test_support.h"
#include "platform/core/log.h"

namespace orvane {
namespace {

using testing::Fixture;

TEST(AboutManifestParse, MapsTheLastEntryOfEachSectionWithDecodedStrings)
{
    // Has to exist before Parse runs, so that a warning written during parsing is caught.
    CaptureLog log;
    auto manifest = AboutManifestParse::Parse(Fixture("about_manifest.json"));
    ASSERT_TRUE(manifest) << manifest.Failure().Text();

    ASSERT_TRUE(manifest->About);
    // Two entries carry the about section and the later one, about2, wins. The escaped bytes at
    // the end of the description are the UTF-8 form of an accented e.
    EXPECT_EQ(*manifest->About,
        (AboutModel { { "about2", "2023-04-01T00:00:00.000Z", "3" },
            { "about", "About Orvane", "Line one\nLine <b>two</b> \xc3\xa9", "The app", "Version 1" } }));

    ASSERT_TRUE(manifest->Credits);
    // The doubled backslash stands for a backslash followed by an n, two characters that stay as
    // they are, unlike the real line break in the about text above.
    EXPECT_EQ(*manifest->Credits,
        (CreditsModel { { "credits1", "2023-02-03T04:05:06.789Z", "7" },
            { "credits", "Credits", "The people behind the film", "**Director**\\n[Ada Lane](https://example.org/ada)" } }));

    ASSERT_TRUE(manifest->Film);
    EXPECT_EQ(manifest->Film->Sys.Revision, "12");
    EXPECT_EQ(manifest->Film->Fields.Title, "The Film");
    EXPECT_EQ(manifest->Film->Fields.FilmDescription, "A journey \"beyond\" the rings.\nSecond line.");
    EXPECT_EQ(manifest->Film->Fields.YouTubeUrl, "https://www.youtube.com/watch?v=abc");
    ASSERT_TRUE(manifest->Film->Fields.PosterImage);
    EXPECT_EQ(manifest->Film->Fields.PosterImage->Sys.Id, "poster7");

    // The gallery section, the capitalised "Film" and the entry without an identifier pass silently.
    EXPECT_TRUE(log.Lines().empty());
    // Counts both about entries although one is kept, and WriteParseLog writes one line for each,
    // hence the two equal lines.
    EXPECT_EQ(manifest->AboutEntries, 2);
    manifest->WriteParseLog();
    EXPECT_EQ(log.Texts(), (std::vector<std::string> { "Parrse about raw", "Parrse about raw" }));
}

TEST(AboutManifestParse, ASectionTheManifestLacksKeepsTheModelsRecord)
{
    ContentModel model;
    // Stored beforehand so that a missing credits section, if it were applied as an empty one,
    // would visibly wipe this title.
    model.SetCreditsContent({ { "earlier", "", "" }, { "credits", "Earlier credits", "", "" } });
    auto manifest = AboutManifestParse::Parse(R"({"items": [], "includes": {"Entry": [
        {"sys": {"id": "f"}, "fields": {"sectionIdentifier": "film", "title": "Film without a poster"}}]}})");
    ASSERT_TRUE(manifest) << manifest.Failure().Text();
    EXPECT_FALSE(manifest->About);
    EXPECT_FALSE(manifest->Credits);
    ASSERT_TRUE(manifest->Film);
    EXPECT_FALSE(manifest->Film->Fields.PosterImage);
    // ApplyTo is called on a moved-from manifest, so nothing reads the manifest after this line.
    std::move(*manifest).ApplyTo(model);
    EXPECT_FALSE(model.AboutContent());
    EXPECT_EQ(model.CreditsContent()->Fields.Title, "Earlier credits");
    EXPECT_EQ(model.FilmContent()->Fields.Title, "Film without a poster");
}

TEST(AboutManifestParse, ASectionEntryTheMapperCannotMapIsLeftOutWithAWarning)
{
    CaptureLog log;
    auto manifest = AboutManifestParse::Parse(R"({"items": [], "includes": {"Entry": [
        {"sys": {"id": "a1"}, "fields": {"sectionIdentifier": "about", "title": "First about"}},
        {"sys": {"id": "a2"}, "fields": {"sectionIdentifier": "about", "title": {"text": "not a string"}}},
        {"sys": {"id": "c"}, "fields": {"sectionIdentifier": "credits", "creditsList": "kept"}}]}})");
    ASSERT_TRUE(manifest) << manifest.Failure().Text();
    // The entry number counts from zero within the Entry array, so 1 is the second about entry.
    EXPECT_EQ(log.Texts(LogLevel::Warning),
        std::vector<std::string> {
            "About manifest entry 1 (about) left out: fields.title: expected a string, found an object" });
    // The second entry would have won as the later one, but its title is an object. It is dropped
    // and the first stays, while the count below still includes both.
    EXPECT_EQ(manifest->About->Fields.Title, "First about");
    EXPECT_EQ(manifest->AboutEntries, 2);
    EXPECT_EQ(manifest->Credits->Fields.CreditsList, "kept");
}

TEST(AboutManifestParse, ABodyThatIsNotAnAboutManifestFailsWithAReason)
{
    auto about = Fixture("about_manifest.json");
    struct Case {
        std::string body;
        const char* reason;
    };
    // A null reason marks bodies cut off partway, where the test asks just for a malformed failure
    // and leaves the wording open. The others are either complete JSON of the wrong shape or must
    // give the exact phrase shown.
    const Case cases[] = {
        { "", "not JSON" },
        { about.substr(0, about.size() - 2), nullptr },
        { about.substr(0, about.find("\"film1\"")), nullptr },
        { about + "]", "text follows the end of the document" },
        { R"({"sys": {"type": "Error", "id": "AccessTokenInvalid"}, "requestId": "r1"})", "items: missing" },
        { R"({"items": [], "includes": {"Entry": {}}})", "includes.Entry: expected an array, found an object" },
        { R"({"items": [], "includes": "none"})", "includes: expected an object, found a string" },
        { R"({"items": "none"})", "items: expected an array, found a string" },
    };
    for (const auto& c : cases) {
        // Cut to 80 characters, since some bodies hold most of the fixture file.
        SCOPED_TRACE(c.body.substr(0, 80));
        auto manifest = AboutManifestParse::Parse(c.body);
        ASSERT_FALSE(manifest);
        if (c.reason) {
            EXPECT_NE(manifest.Failure().Text().find(c.reason), std::string::npos) << manifest.Failure().Text();
        } else {
            EXPECT_TRUE(manifest.Failure().IsMalformed()) << manifest.Failure().Text();
        }
    }
    // Well formed, but nothing the app shows: not taken in place of the cached copy.
    for (const char* empty : { R"({"items": []})", R"({"items": [], "includes": {"Entry": []}})",
             R"({"items": [], "includes": {"Entry": [{"fields": {"sectionIdentifier": "gallery"}}]}})" }) {
        SCOPED_TRACE(empty);
        auto manifest = AboutManifestParse::Parse(empty);
        ASSERT_FALSE(manifest);
        // A missing includes object, an empty Entry array and an unknown section all end in this
        // same failure.
        EXPECT_EQ(manifest.Failure().Text(), "includes.Entry: no about, credits or film section");
    }
}

}
}
