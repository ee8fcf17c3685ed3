#include "content/content_model.h"

#include "content/image_versions.h"
#include "content_test_support.h"
#include "platform/core/log.h"
#include "platform/core/texture.h"

namespace orvane {
namespace {

using testing::DataFolderTest;

TEST(ContentModel, HasNewVersionAnswersWhetherThePairIsUnrecorded)
{
    struct Case {
        std::vector<ImageVersionData> lookup;
        const char* id;
        int revision;
        bool expected;
    };
    // A pair counts as recorded only if both parts match exactly, so a lower revision is new as
    // well: with a at 3, both 2 and 4 answer true. Where an id is listed with 3 and 5, either is
    // known but 4 is not. Ids are case-sensitive.
    const Case cases[] = {
        { {}, "a", 3, true },
        { {}, "", 0, true },
        { { { "a", 3 } }, "a", 3, false },
        { { { "a", 3 } }, "a", 2, true },
        { { { "a", 3 } }, "a", 4, true },
        { { { "a", 3 } }, "A", 3, true },
        { { { "a", 3 } }, "b", 3, true },
        { { { "a", 3 }, { "a", 5 } }, "a", 3, false },
        { { { "a", 3 }, { "a", 5 } }, "a", 5, false },
        { { { "a", 3 }, { "a", 5 } }, "a", 4, true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.id) + " " + std::to_string(c.revision) + " in " + ImageVersions::Serialise(c.lookup));
        ContentModel model;
        model.SetImageVersionLookup(c.lookup);
        EXPECT_EQ(model.HasNewVersion(c.id, c.revision), c.expected);
    }
}

TEST(ContentModel, ANewModelHoldsNothing)
{
    ContentModel model;
    EXPECT_FALSE(model.Content());
    EXPECT_FALSE(model.AboutContent());
    EXPECT_FALSE(model.CreditsContent());
    EXPECT_FALSE(model.FilmContent());
    EXPECT_FALSE(model.GalleryContent());
    EXPECT_TRUE(model.AssetData().empty());
    EXPECT_TRUE(model.GalleryItems().empty());
    EXPECT_TRUE(model.ImageVersionLookup().empty());
}

class ContentModelInit : public DataFolderTest { };

TEST_F(ContentModelInit, WithoutAVersionsFileTheLookupIsEmptyAndNothingIsLogged)
{
    CaptureLog log;
    ContentModel model;
    model.SetImageVersionLookup({ { "stale", 1 } });
    model.TextureLookup().Insert("old", Texture::Placeholder());
    model.Init(*_Files);
    EXPECT_TRUE(model.ImageVersionLookup().empty());
    EXPECT_EQ(model.TextureLookup().Count(), 0u);
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(ContentModelInit, ReadsTheVersionsFileWithNamesInAnyCase)
{
    WriteWhole(PathOf(FileUtility::IMAGE_VERSION_FILE),
        R"([{"Id":"a","Revision":3},{"id":"b","revision":1,"extra":true},{"ID":"a","REVISION":5}])");
    CaptureLog log;
    ContentModel model;
    model.Init(*_Files);
    EXPECT_EQ(model.ImageVersionLookup(), (std::vector<ImageVersionData> { { "a", 3 }, { "b", 1 }, { "a", 5 } }));
    EXPECT_FALSE(model.HasNewVersion("a", 5));
    EXPECT_TRUE(model.HasNewVersion("b", 2));
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(ContentModelInit, AVersionsFileThatIsNotAnArrayOfVersionsGivesAnEmptyLookupAndAWarning)
{
    const char* contents[] = {
        "",
        "not json",
        R"({"Id":"a","Revision":3})",
        R"([{"Id":"a","Revision":"three"}])",
        R"([{"Id":"a","Revision":3.5}])",
        R"([{"Id":"a","Revision":3},)",
        R"(["a", 3])",
    };
    for (const char* content : contents) {
        SCOPED_TRACE(content);
        WriteWhole(PathOf(FileUtility::IMAGE_VERSION_FILE), content);
        CaptureLog log;
        ContentModel model;
        model.SetImageVersionLookup({ { "stale", 1 } });
        model.Init(*_Files);
        EXPECT_TRUE(model.ImageVersionLookup().empty());
        ASSERT_EQ(log.Texts(LogLevel::Warning).size(), 1u);
        EXPECT_NE(log.Texts(LogLevel::Warning)[0].find("Image versions"), std::string::npos);
    }
}

TEST(ImageVersions, AreWrittenInTheAssetsOrderWithIdThenRevision)
{
    // The quote inside the second id shows that ids are escaped when written and restored when
    // read.
    std::vector<AssetData> assets { { "b", "2023", "//x/b.jpg", 2 }, { "a\"q", "", "//x/a.jpg", 7 } };
    auto versions = ImageVersions::FromAssets(assets);
    EXPECT_EQ(versions, (std::vector<ImageVersionData> { { "b", 2 }, { "a\"q", 7 } }));
    auto text = ImageVersions::Serialise(versions);
    EXPECT_EQ(text, R"([{"Id":"b","Revision":2},{"Id":"a\"q","Revision":7}])");
    auto back = ImageVersions::Parse(text);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, versions);
    EXPECT_EQ(ImageVersions::Serialise({}), "[]");
}

}
}
