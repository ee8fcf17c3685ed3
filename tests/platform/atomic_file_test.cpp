/*
 * Checks AtomicFile against a real folder on disk: what a write leaves behind, how failures are
 * classified, and that a refused write keeps the old content. Each test gets a folder of its own
 * from the fixture, works on paths inside it, and where stray files matter compares the full list
 * of names left there.
 */
#include "platform/atomic_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace orvane {
namespace {

namespace fs = std::filesystem;

class AtomicFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Process id and test name keep tests that run at the same time in separate folders.
        _Folder = fs::temp_directory_path() / ("atomic-file-" + std::to_string(::getpid()) + "-"
                      + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A folder left by an earlier process with the same id would add names to the listing.
        fs::remove_all(_Folder);
        fs::create_directories(_Folder);
    }
    void TearDown() override
    {
        std::error_code ignored;
        // A test may have taken away write access, and without it the entries inside could not be
        // removed. The error code keeps the cleanup from throwing.
        fs::permissions(_Folder, fs::perms::owner_all, ignored);
        fs::remove_all(_Folder, ignored);
    }
    std::string PathOf(const std::string& name) const { return (_Folder / name).string(); }
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::recursive_directory_iterator(_Folder))
            names.push_back(fs::relative(entry.path(), _Folder).string());
        // Directory iteration has no fixed order, so the names are sorted to compare equal to a
        // written list.
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path _Folder;
};

TEST_F(AtomicFileTest, WriteReplacesTheWholeContentWithTheModeAskedAndLeavesNoTemporaryFile)
{
    // The length is given because the text holds a null byte; without it the string would end
    // after "first".
    const std::string binary("first\0line\n\xff", 12);
    ASSERT_TRUE(AtomicFile::Write(PathOf("new/folder/file"), binary));
    // Shorter than the first content, so any tail left of that would show in the comparison below.
    ASSERT_TRUE(AtomicFile::Write(PathOf("new/folder/file"), "second, shorter"));
    ASSERT_TRUE(AtomicFile::Write(PathOf("shared"), binary, AtomicFile::SHARED_MODE));

    std::string text = "stale";
    ASSERT_TRUE(AtomicFile::Read(PathOf("new/folder/file"), text));
    EXPECT_EQ(text, "second, shorter");
    ASSERT_TRUE(AtomicFile::Read(PathOf("shared"), text));
    EXPECT_EQ(text, binary);
    EXPECT_EQ(Names(), (std::vector<std::string> { "new", "new/folder", "new/folder/file", "shared" }));

    struct stat info {};
    ASSERT_EQ(::stat(PathOf("new/folder/file").c_str(), &info), 0);
    // 0077 covers all rights of group and others, so none of them may be set.
    EXPECT_EQ(info.st_mode & 0077, 0u) << "private by default";
    ASSERT_EQ(::stat(PathOf("shared").c_str(), &info), 0);
    EXPECT_NE(info.st_mode & 0044, 0u);
}

TEST_F(AtomicFileTest, FailuresAreClassifiedWithTheSystemsWordsAndKeepWhatWasThere)
{
    std::ofstream(PathOf("blocker")) << "a file where a folder would be";
    fs::create_directories(PathOf("folder/inside"));
    struct Case {
        const char* what;
        FileStatus status;
        FileFailure failure;
        std::string detailStart;
    };
    std::string text = "stale";
    // The calls run here, in the order of the rows, as the table is filled; the loop below just
    // looks at the results.
    const Case cases[] = {
        { "write under a file", AtomicFile::Write(PathOf("blocker/file"), "lost"), FileFailure::Failed,
            "cannot create the folder " + PathOf("blocker") + ": " },
        { "write over a folder", AtomicFile::Write(PathOf("folder"), "lost"), FileFailure::Failed,
            "cannot replace " + PathOf("folder") + ": " },
        { "read a missing file", AtomicFile::Read(PathOf("absent"), text), FileFailure::Missing,
            "cannot open " + PathOf("absent") + ": No such file or directory" },
        { "read a folder", AtomicFile::Read(PathOf("folder"), text), FileFailure::Failed,
            "cannot read " + PathOf("folder") + ": Is a directory" },
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(c.status) << c.what;
        EXPECT_EQ(c.status.Failure, c.failure) << c.what;
        // rfind from position 0 can match at the start alone, so this is a "starts with" check
        // that leaves the end of the message open.
        EXPECT_EQ(c.status.Detail.rfind(c.detailStart, 0), 0u) << c.what << ": " << c.status.Detail;
    }
    EXPECT_TRUE(text.empty()) << "a failed read leaves no stale text";
    EXPECT_EQ(Names(), (std::vector<std::string> { "blocker", "folder", "folder/inside" }));
}

TEST_F(AtomicFileTest, AFolderWithoutWriteAccessIsNoAccessAndTheOldContentStays)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "the superuser passes every access check";
    ASSERT_TRUE(AtomicFile::Write(PathOf("kept"), "old"));
    // Without the write right no entry can be created or replaced in the folder, while the file in
    // it can still be opened for reading.
    fs::permissions(_Folder, fs::perms::owner_read | fs::perms::owner_exec);
    const FileStatus status = AtomicFile::Write(PathOf("kept"), "new");
    EXPECT_EQ(status.Failure, FileFailure::NoAccess) << status.Detail;
    std::string text;
    ASSERT_TRUE(AtomicFile::Read(PathOf("kept"), text));
    EXPECT_EQ(text, "old");
}

}
}
