#include "platform/backends/files/worker_file_writer.h"

#include "tests/support/test_folder.h"
#include "tests/support/whole_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace orvane {
namespace {

TEST(WorkerFileWriter, WritesOfOnePathLandInTheOrderAskedAndReportOnTheMainThread)
{
    const auto folder = TestFolder("worker-file-writer");
    MainThreadQueue queue;
    WorkerFileWriter writer(queue);
    const std::string path = folder / "cache.txt";
    std::vector<std::string> results;
    for (int i = 0; i < 50; ++i)
        writer.Write(path, "version " + std::to_string(i) + std::string(static_cast<std::size_t>(50 - i) * 100, 'x'), AtomicFile::SHARED_MODE,
            [&results, i](const FileStatus& status) { results.push_back(std::to_string(i) + (status ? " ok" : " failed")); });
    writer.Remove(folder / "never-there.txt", [&results](const FileStatus& status) { results.push_back(status ? "removed" : "failed"); });
    // Each result holds the clock as outside work until it is posted.
    ASSERT_TRUE(queue.WaitForIdle(std::chrono::seconds(30)));
    EXPECT_TRUE(results.empty()) << "results come only through the queue";
    queue.Drain();
    ASSERT_EQ(results.size(), 51u);
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(results[static_cast<std::size_t>(i)], std::to_string(i) + " ok");
    EXPECT_EQ(results.back(), "removed") << "nothing there is no failure";
    EXPECT_EQ(ReadWhole(path), "version 49" + std::string(100, 'x'));
}

TEST(WorkerFileWriter, AFailedWriteIsReportedAndTheWritesAfterItStillLand)
{
    const auto folder = TestFolder("worker-file-writer-failure");
    MainThreadQueue queue;
    WorkerFileWriter writer(queue);
    const std::string blocker = folder / "a-file";
    writer.Write(blocker, "in the way", AtomicFile::SHARED_MODE);
    std::vector<FileFailure> failures;
    writer.Write(blocker + "/inside.txt", "cannot be", AtomicFile::SHARED_MODE, [&](const FileStatus& status) { failures.push_back(status.Failure); });
    writer.Write(folder / "after.txt", "still written", AtomicFile::SHARED_MODE, [&](const FileStatus& status) { failures.push_back(status.Failure); });
    writer.Finish();
    EXPECT_EQ(ReadWhole(folder / "after.txt"), "still written");
    ASSERT_TRUE(queue.WaitForIdle(std::chrono::seconds(30)));
    queue.Drain();
    ASSERT_EQ(failures.size(), 2u);
    EXPECT_NE(failures[0], FileFailure::None);
    EXPECT_EQ(failures[1], FileFailure::None);
}

TEST(WorkerFileWriter, DestructionFinishesEveryWriteAskedBefore)
{
    const auto folder = TestFolder("worker-file-writer-exit");
    MainThreadQueue queue;
    {
        WorkerFileWriter writer(queue);
        for (int i = 0; i < 20; ++i)
            writer.Write(folder / ("file" + std::to_string(i)), std::to_string(i), AtomicFile::SHARED_MODE);
    }
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(ReadWhole(folder / ("file" + std::to_string(i))), std::to_string(i));
    EXPECT_EQ(queue.WorkInFlight(), 0);
}

}
}
