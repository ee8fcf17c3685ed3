#include "content/file_utility.h"
#include "platform/backends/files/inline_file_writer.h"

#include "content_test_support.h"
#include "tests/support/scoped_environment.h"
#include "platform/core/log.h"
#include "tests/support/threads.h"

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <sys/wait.h>
#include <random>
#include <set>
#include <thread>

namespace orvane {
namespace {

using testing::DataFolderTest;

// Sorted, because a directory is listed in no particular order.
std::vector<std::string> FileNames(const std::filesystem::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// A content that tells by itself whether it arrived whole: "BEGIN n|<filler>|END n", long for odd
// n and short for even n, so that a torn write of either shows.
std::string Versioned(long n)
{
    auto tag = std::to_string(n);
    // Version 1 has 300,000 letters b and version 2 has seven letters c. Neighbouring versions
    // thus differ in both length and letter, and leftovers of a longer one behind a shorter one
    // are noticed too.
    auto filler = std::string(n % 2 ? 300'000 : 7, static_cast<char>('a' + n % 26));
    return "BEGIN " + tag + "|" + filler + "|END " + tag;
}

// Reads the number from the head and builds that version again to compare in full, so a missing
// end, a mixture of two versions and surplus bytes all fail.
bool IsWholeVersion(const std::string& text)
{
    if (text.rfind("BEGIN ", 0) != 0)
        return false;
    auto bar = text.find('|');
    if (bar == std::string::npos)
        return false;
    // The number starts at index 6, right behind the word BEGIN and its space.
    return text == Versioned(std::atol(text.substr(6, bar - 6).c_str()));
}

TEST(FileUtilityFolder, DefaultsToTheDesktopApplicationDataFolder)
{
    MainThreadQueue queue;
    TestFileWriter writer(queue);
    {
        ScopedEnvironment dataHome("XDG_DATA_HOME", "/var/data/");
        EXPECT_EQ(FileUtility::DefaultDataFolderPath(), "/var/data/Orvane");
        EXPECT_EQ(FileUtility("", writer).GetDataFolderPath(), "/var/data/Orvane");
    }
    {
        ScopedEnvironment dataHome("XDG_DATA_HOME", "relative/is/ignored");
        ScopedEnvironment home("HOME", "/home/fan");
        EXPECT_EQ(FileUtility("", writer).GetDataFolderPath(), "/home/fan/.local/share/Orvane");
    }
    FileUtility somewhere("/tmp/somewhere//", writer);
    EXPECT_EQ(somewhere.GetDataFolderPath(), "/tmp/somewhere");
    EXPECT_EQ(somewhere.GetDataFolderPath() + std::string(FileUtility::MANIFEST_FILE), "/tmp/somewhere/manifest.txt");
}

class FileUtilityFiles : public DataFolderTest { };

TEST_F(FileUtilityFiles, SaveCreatesReplacesWholeAndLeavesNoTemporaryFiles)
{
    auto path = PathOf(FileUtility::MANIFEST_FILE);
    _Files->SaveFile(path, "a much longer first content");
    _Files->WaitForPendingWrites();
    EXPECT_EQ(ReadWhole(path), "a much longer first content");
    _Files->SaveFile(path, "short");
    _Files->WaitForPendingWrites();
    EXPECT_EQ(ReadWhole(path), "short");

    _Files->SaveFile(PathOf(FileUtility::GALLERY_MANIFEST_FILE), "gallery");
    _Files->SaveFile(PathOf(FileUtility::IMAGE_VERSION_FILE), "versions");
    _Files->WaitForPendingWrites();
    EXPECT_EQ(ReadWhole(PathOf(FileUtility::GALLERY_MANIFEST_FILE)), "gallery");
    EXPECT_EQ(ReadWhole(PathOf(FileUtility::IMAGE_VERSION_FILE)), "versions");
    EXPECT_EQ(FileNames(_Folder), (std::vector<std::string> { "galleryManifest.txt", "imageVersion.txt", "manifest.txt" }));
}

TEST_F(FileUtilityFiles, SavesOfOnePathLandInTheOrderTheyWereAskedFor)
{
    // A long text first and short ones after: writes out of order would leave the long one.
    auto path = PathOf(FileUtility::MANIFEST_FILE);
    _Files->SaveFile(path, std::string(4u << 20, 'l'));
    for (int n = 1; n <= 20; ++n)
        _Files->SaveFile(path, Versioned(n));
    _Files->WaitForPendingWrites();
    EXPECT_EQ(ReadWhole(path), Versioned(20));
}

TEST_F(FileUtilityFiles, SaveCreatesAMissingDataFolder)
{
    auto path = PathOf("/not/yet/there.txt");
    _Files->SaveFile(path, "made");
    _Files->WaitForPendingWrites();
    EXPECT_EQ(ReadWhole(path), "made");
}

TEST_F(FileUtilityFiles, AFailedWriteIsAWarningAndKeepsWhatWasThere)
{
    WriteWhole(PathOf("/blocker"), "a file where a folder would be");
    std::filesystem::create_directories(PathOf("/folder/inside"));
    CaptureLog log;
    _Files->SaveFile(PathOf("/blocker/manifest.txt"), "lost");
    _Files->SaveFile(PathOf("/folder"), "cannot replace a folder");
    _Files->WaitForPendingWrites();
    // The warnings come with the results, on the main thread.
    _Queue.Drain();
    auto warnings = log.Texts(LogLevel::Warning);
    ASSERT_EQ(warnings.size(), 2u);
    for (const auto& warning : warnings)
        EXPECT_EQ(warning.rfind("Could not save " + _Folder.string(), 0), 0u) << warning;
    EXPECT_EQ(ReadWhole(PathOf("/blocker")), "a file where a folder would be");
    EXPECT_TRUE(std::filesystem::is_directory(PathOf("/folder/inside")));
    EXPECT_EQ(FileNames(_Folder), (std::vector<std::string> { "blocker", "folder" }));
}

TEST_F(FileUtilityFiles, LoadAndDeleteReportFailuresToTheCaller)
{
    auto path = PathOf(FileUtility::MANIFEST_FILE);
    EXPECT_FALSE(FileUtility::FileExists(path));
    auto missing = FileUtility::LoadJSON(path);
    EXPECT_EQ(missing.Status.Failure, FileFailure::Missing);
    EXPECT_EQ(FileUtility::DeleteFile(path).Failure, FileFailure::Missing);

    // The explicit length of 15 keeps the zero byte and the four letters after it; a string made
    // from the literal alone would end at the zero. The load must return every byte.
    WriteWhole(path, std::string("{\"a\":\"\xc3\xa9\"}\0tail", 15));
    EXPECT_TRUE(FileUtility::FileExists(path));
    auto loaded = FileUtility::LoadJSON(path);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded.Text, std::string("{\"a\":\"\xc3\xa9\"}\0tail", 15));
    EXPECT_TRUE(FileUtility::DeleteFile(path));
    EXPECT_FALSE(FileUtility::FileExists(path));
    EXPECT_FALSE(FileUtility::FileExists(_Folder.string())) << "a folder is not a file";
    EXPECT_EQ(FileUtility::LoadJSON(_Folder.string()).Status.Failure, FileFailure::NotRegular);
}

TEST_F(FileUtilityFiles, AReaderSeesTheOldOrTheNewContentNeverAPart)
{
    ORVANE_SKIP_WITHOUT_THREADS();
    auto path = PathOf(FileUtility::MANIFEST_FILE);
    WriteWhole(path, Versioned(0));
    std::atomic<bool> writing { true };
    std::atomic<int> reads { 0 };
    std::atomic<int> torn { 0 };
    std::thread reader([&] {
        while (writing.load() || reads.load() < 10) {
            auto text = FileUtility::LoadJSON(path);
            if (!text || !IsWholeVersion(text.Text))
                torn.fetch_add(1);
            reads.fetch_add(1);
        }
    });
    for (long n = 1; n <= 60; ++n) {
        _Files->SaveFile(path, Versioned(n));
        _Files->WaitForPendingWrites();
    }
    writing.store(false);
    reader.join();
    EXPECT_EQ(torn.load(), 0) << "of " << reads.load() << " reads";
    EXPECT_EQ(ReadWhole(path), Versioned(60));
}

// A process killed in the middle of a save (power cut, crash) leaves the file as it was before the
// save or as the save meant it, never torn.
TEST_F(FileUtilityFiles, AWriterKilledMidSaveLeavesTheOldOrTheNewContentWhole)
{
    ORVANE_SKIP_WITHOUT_THREADS();
    auto path = PathOf(FileUtility::MANIFEST_FILE);
    WriteWhole(path, Versioned(0));
    _Files->WaitForPendingWrites();
    std::set<std::string> seen;
    std::mt19937 randomness(7);
    for (int round = 0; round < 60; ++round) {
        int ticks[2];
        ASSERT_EQ(::pipe(ticks), 0);
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(ticks[0]);
            // The parent's writer thread is not in the child, and a child of a process with threads
            // must start none (a lock another thread held at the fork stays held): it writes at once.
            MainThreadQueue queue;
            InlineFileWriter writer(queue);
            FileUtility files(_Folder.string(), writer);
            for (long n = 1;; ++n) {
                files.SaveFile(path, Versioned(round * 1000 + n));
                files.WaitForPendingWrites();
                char tick = 'x';
                if (::write(ticks[1], &tick, 1) != 1)
                    ::_exit(1);
            }
        }
        ::close(ticks[1]);
        // Let a save finish, then kill the child at a random point of the saves that follow: the
        // pause only spreads the kills over every step of a save.
        char tick;
        ASSERT_EQ(::read(ticks[0], &tick, 1), 1);
        std::this_thread::sleep_for(std::chrono::microseconds(randomness() % 3000));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ::close(ticks[0]);
        EXPECT_TRUE(WIFSIGNALED(status));
        auto text = ReadWhole(path);
        EXPECT_TRUE(IsWholeVersion(text)) << "round " << round << ": " << text.size() << " bytes: " << text.substr(0, 40);
        seen.insert(text.substr(0, text.find('|')));
    }
    EXPECT_GT(seen.size(), 1u) << "the child's saves replaced the file";
}

}
}
