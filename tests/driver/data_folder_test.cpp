#include "driver/data_folder.h"
#include "tests/support/test_folder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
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
    TestFolder root;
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


// A folder that another user owns or that others may write in is refused, and left as it is; the
// usual 0755 of the user's own folder is only closed (see above).
TEST_F(DataFolderTest, AFolderOfAnotherUserOrWritableByOthersIsRefusedAndLeftAsItIs)
{
    struct Case {
        const char* name;
        unsigned mode;
        bool foreign;
        const char* refusal;
    } cases[] = {
        { "foreign-open", 0777, true, "belongs to another user (uid 54321)" },
        { "foreign-private", 0700, true, "belongs to another user (uid 54321)" },
        { "own-open", 0777, false, "may be written by other users (mode 0777)" },
        { "own-group-writable", 0770, false, "may be written by other users (mode 0770)" },
        { "own-others-writable", 0702, false, "may be written by other users (mode 0702)" },
    };
    for (const auto& c : cases) {
        auto folder = root / c.name;
        fs::create_directories(folder);
        ASSERT_EQ(::chmod(folder.c_str(), c.mode), 0);
        if (c.foreign) {
            ASSERT_EQ(::chown(folder.c_str(), 54321, 54321), 0) << "the tests run as root";
        }
        auto refused = DataFolder::Open(folder);
        ASSERT_TRUE(std::holds_alternative<std::string>(refused)) << c.name;
        EXPECT_NE(std::get<std::string>(refused).find(c.refusal), std::string::npos) << std::get<std::string>(refused);
        EXPECT_NE(std::get<std::string>(refused).find(folder.string()), std::string::npos) << std::get<std::string>(refused);
        EXPECT_EQ(Mode(folder), c.mode) << c.name;
        EXPECT_FALSE(fs::exists(folder / DataFolder::LOCK_FILE)) << c.name;
    }
}

// The lock file is truncated to the process id: through a link that would empty the file the link
// points at. A link, or a FIFO (whose open could wait), is refused and its target left untouched.
TEST_F(DataFolderTest, ALockFileThatIsALinkOrNoRegularFileIsRefusedAndItsTargetUntouched)
{
    auto folder = root / "data";
    fs::create_directories(folder);
    auto target = root / "notes.txt";
    std::ofstream(target) << "the user's own notes\n";
    fs::create_symlink(target, folder / DataFolder::LOCK_FILE);
    auto refused = DataFolder::Open(folder);
    ASSERT_TRUE(std::holds_alternative<std::string>(refused));
    EXPECT_EQ(std::get<std::string>(refused),
        "the lock file " + (folder / DataFolder::LOCK_FILE).string() + " is a symbolic link; remove it, the app makes its own");
    std::ifstream notes(target);
    std::string kept((std::istreambuf_iterator<char>(notes)), std::istreambuf_iterator<char>());
    EXPECT_EQ(kept, "the user's own notes\n");

    // A dangling link would have made a file where it points.
    fs::remove(folder / DataFolder::LOCK_FILE);
    fs::create_symlink(root / "planted", folder / DataFolder::LOCK_FILE);
    EXPECT_TRUE(std::holds_alternative<std::string>(DataFolder::Open(folder)));
    EXPECT_FALSE(fs::exists(root / "planted"));

    fs::remove(folder / DataFolder::LOCK_FILE);
    ASSERT_EQ(::mkfifo((folder / DataFolder::LOCK_FILE).c_str(), 0600), 0);
    auto fifo = DataFolder::Open(folder);
    ASSERT_TRUE(std::holds_alternative<std::string>(fifo));
    EXPECT_NE(std::get<std::string>(fifo).find("is not a regular file"), std::string::npos) << std::get<std::string>(fifo);
}

}
}
