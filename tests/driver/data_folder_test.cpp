#include "driver/data_folder.h"
#include "tests/support/test_folder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace orvane {
namespace {

namespace fs = std::filesystem;

class DataFolderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        root = TestFolder("data-folder-test");
    }
    unsigned Mode(const fs::path& path)
    {
        struct stat status {};
        ::stat(path.c_str(), &status);
        return status.st_mode & 0777;
    }
    fs::path root;
};

TEST_F(DataFolderTest, IsMadeWithItsParentsAndIsPrivateToItsUser)
{
    auto previous = ::umask(0022);
    auto folder = root / "share" / "Orvane";
    {
        auto opened = DataFolder::Open(folder);
        ASSERT_TRUE(std::holds_alternative<DataFolder>(opened)) << std::get<std::string>(opened);
        EXPECT_EQ(Mode(folder), 0700u);
        EXPECT_EQ(Mode(folder / DataFolder::LOCK_FILE), 0600u);
    }
    // One an earlier version made with the usual mode is closed too.
    fs::permissions(folder, fs::perms(0755));
    EXPECT_TRUE(std::holds_alternative<DataFolder>(DataFolder::Open(folder)));
    EXPECT_EQ(Mode(folder), 0700u);
    std::ofstream(root / "file") << "x";
    auto refused = DataFolder::Open(root / "file");
    ASSERT_TRUE(std::holds_alternative<std::string>(refused));
    EXPECT_NE(std::get<std::string>(refused).find("is not a folder"), std::string::npos) << std::get<std::string>(refused);
    ::umask(previous);
}

// A second app on the same folder is refused while the first lives; once the first is gone
// (killed, so its lock file stays behind) the next start takes the folder over.
TEST_F(DataFolderTest, ASecondProcessIsRefusedAndTheLockOfADeadOneIsTakenOver)
{
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    pid_t holder = ::fork();
    ASSERT_GE(holder, 0);
    if (holder == 0) {
        auto opened = DataFolder::Open(root);
        char ok = std::holds_alternative<DataFolder>(opened) ? 'y' : 'n';
        [[maybe_unused]] auto written = ::write(ready[1], &ok, 1);
        ::pause();
        ::_exit(0);
    }
    char ok = 0;
    ASSERT_EQ(::read(ready[0], &ok, 1), 1);
    ASSERT_EQ(ok, 'y');

    auto refused = DataFolder::Open(root);
    ASSERT_TRUE(std::holds_alternative<std::string>(refused));
    EXPECT_EQ(std::get<std::string>(refused),
        "another Orvane (process " + std::to_string(holder) + ") is using the data folder " + root.string()
            + "; close it first, or give this one its own folder with --data-dir");

    ::kill(holder, SIGKILL);
    ::waitpid(holder, nullptr, 0);
    ::close(ready[0]);
    ::close(ready[1]);
    ASSERT_TRUE(fs::exists(root / DataFolder::LOCK_FILE));
    auto taken = DataFolder::Open(root);
    ASSERT_TRUE(std::holds_alternative<DataFolder>(taken)) << std::get<std::string>(taken);
    std::ifstream lock(root / DataFolder::LOCK_FILE);
    long named = 0;
    lock >> named;
    EXPECT_EQ(named, ::getpid());
    // Within one process too: the folder is held until its holder is gone.
    EXPECT_TRUE(std::holds_alternative<std::string>(DataFolder::Open(root)));
}

}
}
