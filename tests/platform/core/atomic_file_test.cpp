/*
 * Writes, reads and obstructs files in a temp folder to check AtomicFile: whole replacement
 * without leftovers, failures that are classified and keep the old content, and reads that are
 * bounded and do not block. Tests reach files through PathOf, while Names lists everything in the
 * folder, so a stray temporary file shows up. Outcomes come back as a FileStatus, which tests true
 * on success and otherwise carries the kind of failure and its text.
 */
#include "platform/core/atomic_file.h"
#include "tests/support/threads.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace orvane {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The numbers 1024 and 1025 are spelled out in an expected message below, so a change here must be
// made there too.
constexpr std::size_t LIMIT = 1024;

class AtomicFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id and test name keep parallel runs apart; whatever an earlier run left
        // under the same name is cleared first.
        _Folder = fs::temp_directory_path() / ("atomic-file-" + std::to_string(::getpid()) + "-"
                      + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(_Folder);
        fs::create_directories(_Folder);
    }
    void TearDown() override
    {
        std::error_code ignored;
        // One test takes away write access to the folder. Without it back, the files inside could
        // not be deleted.
        fs::permissions(_Folder, fs::perms::owner_all, ignored);
        fs::remove_all(_Folder, ignored);
    }
    std::string PathOf(const std::string& name) const { return (_Folder / name).string(); }
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::recursive_directory_iterator(_Folder))
            names.push_back(fs::relative(entry.path(), _Folder).string());
        // The directory iterator gives no particular order, so the names are sorted to compare
        // with a fixed list.
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path _Folder;
};

TEST_F(AtomicFileTest, WriteReplacesTheWholeContentWithTheModeAskedAndLeavesNoTemporaryFile)
{
    // The explicit length keeps what follows the zero byte: 5 + 1 + 4 + 1 + 1 = 12 bytes.
    const std::string binary("first\0line\n\xff", 12);
    // Neither folder exists yet; the write creates both.
    ASSERT_TRUE(AtomicFile::Write(PathOf("new/folder/file"), binary));
    ASSERT_TRUE(AtomicFile::Write(PathOf("new/folder/file"), "second, shorter"));
    ASSERT_TRUE(AtomicFile::Write(PathOf("shared"), binary, AtomicFile::SHARED_MODE));

    std::string text = "stale";
    ASSERT_TRUE(AtomicFile::Read(PathOf("new/folder/file"), text, LIMIT));
    EXPECT_EQ(text, "second, shorter");
    ASSERT_TRUE(AtomicFile::Read(PathOf("shared"), text, LIMIT));
    EXPECT_EQ(text, binary);
    EXPECT_EQ(Names(), (std::vector<std::string> { "new", "new/folder", "new/folder/file", "shared" }));

    struct stat info {};
    ASSERT_EQ(::stat(PathOf("new/folder/file").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0077, 0u) << "private by default";
    ASSERT_EQ(::stat(PathOf("shared").c_str(), &info), 0);
    // Group or others may read; the check leaves open which of them.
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
    // The calls run while this array is filled, in the order written. All four are over before the
    // loop starts, and text holds what the last read left in it.
    const Case cases[] = {
        { "write under a file", AtomicFile::Write(PathOf("blocker/file"), "lost"), FileFailure::Failed,
            "cannot create the folder " + PathOf("blocker") + ": " },
        { "write over a folder", AtomicFile::Write(PathOf("folder"), "lost"), FileFailure::Failed,
            "cannot replace " + PathOf("folder") + ": " },
        { "read a missing file", AtomicFile::Read(PathOf("absent"), text, LIMIT), FileFailure::Missing,
            "cannot open " + PathOf("absent") + ": No such file or directory" },
        { "read a folder", AtomicFile::Read(PathOf("folder"), text, LIMIT), FileFailure::NotRegular,
            PathOf("folder") + " is not a regular file" },
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(c.status) << c.what;
        EXPECT_EQ(c.status.Failure, c.failure) << c.what;
        // Searching backwards from position 0 can match only at the start, so this tests a prefix;
        // the system's own words may follow it.
        EXPECT_EQ(c.status.Detail.rfind(c.detailStart, 0), 0u) << c.what << ": " << c.status.Detail;
    }
    EXPECT_TRUE(text.empty()) << "a failed read leaves no stale text";
    // The failed writes left no temporary file behind either.
    EXPECT_EQ(Names(), (std::vector<std::string> { "blocker", "folder", "folder/inside" }));
}

TEST_F(AtomicFileTest, AFolderWithoutWriteAccessIsNoAccessAndTheOldContentStays)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "the superuser passes every access check";
    ASSERT_TRUE(AtomicFile::Write(PathOf("kept"), "old"));
    // The file itself stays writable and only creating or renaming in the folder is denied, so
    // NoAccess shows that the write does not go into the old file in place.
    fs::permissions(_Folder, fs::perms::owner_read | fs::perms::owner_exec);
    const FileStatus status = AtomicFile::Write(PathOf("kept"), "new");
    EXPECT_EQ(status.Failure, FileFailure::NoAccess) << status.Detail;
    std::string text;
    ASSERT_TRUE(AtomicFile::Read(PathOf("kept"), text, LIMIT));
    EXPECT_EQ(text, "old");
}

// Reads `path` while a watchdog stands by: should the read block in a FIFO's open or read, the
// watchdog comes along as a writer after a while and closes again, which ends the read with no bytes.
FileStatus ReadWithWatchdog(const std::string& path, std::string& text, std::size_t maxBytes)
{
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    std::thread watchdog([&] {
        std::unique_lock lock(mutex);
        if (finished.wait_for(lock, 3s, [&] { return done; }))
            return;
        // Without O_NONBLOCK, opening a FIFO that has no reader would block the watchdog too; with
        // it, the open just fails. Nothing is truncated, so a regular file would keep its content.
        const int writer = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (writer >= 0)
            ::close(writer);
    });
    FileStatus status = AtomicFile::Read(path, text, maxBytes);
    {
        // Set under the lock, so the watchdog cannot miss it between its check and its wait; a
        // prompt read then does not cost the full 3 s.
        std::lock_guard lock(mutex);
        done = true;
    }
    finished.notify_all();
    // Joined before returning, since the thread uses this function's locals by reference.
    watchdog.join();
    return status;
}

TEST_F(AtomicFileTest, ReadTakesOnlyARegularFileWithinItsLimitAndNeverWaits)
{
    ORVANE_SKIP_WITHOUT_THREADS();
    ASSERT_EQ(::mkfifo(PathOf("fifo").c_str(), 0600), 0);
    // Links are followed and the target's kind decides: this one is refused as a device, while the
    // link to a regular file is read.
    fs::create_symlink("/dev/zero", PathOf("zero"));
    // 1025 bytes is the first size refused, and exactly 1024 still passes.
    std::ofstream(PathOf("large")) << std::string(LIMIT + 1, 'x');
    std::ofstream(PathOf("exact")) << std::string(LIMIT, 'x');
    fs::create_symlink(PathOf("exact"), PathOf("link to a file"));
    struct Case {
        const char* name;
        FileFailure failure;
        std::string detail;
    };
    const Case cases[] = {
        { "fifo", FileFailure::NotRegular, PathOf("fifo") + " is not a regular file" },
        { "zero", FileFailure::NotRegular, PathOf("zero") + " is not a regular file" },
        { "large", FileFailure::TooLarge, PathOf("large") + " holds 1025 bytes, more than the 1024 it may hold" },
        { "exact", FileFailure::None, "" },
        { "link to a file", FileFailure::None, "" },
    };
    for (const Case& c : cases) {
        std::string text = "stale";
        const FileStatus status = ReadWithWatchdog(PathOf(c.name), text, LIMIT);
        EXPECT_EQ(status.Failure, c.failure) << c.name << ": " << status.Detail;
        EXPECT_EQ(status.Detail, c.detail) << c.name;
        // A success brings all 1024 bytes; a failure must also clear the stale text.
        EXPECT_EQ(text.size(), status ? LIMIT : 0u) << c.name;
    }
}

}
}
