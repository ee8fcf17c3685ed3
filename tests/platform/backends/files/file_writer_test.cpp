/*
 * Runs one set of tests against each file writer: writes, appends, removes and other file work go
 * in, and both the files and the order of the reported results are checked. Results are gathered
 * by callbacks made with Note, which run when the queue is drained, so a test waits for the queue
 * to be idle, drains it and then compares. Finish and destruction are checked without a drain, by
 * reading the files right after.
 */
#include "platform/backends/files/inline_file_writer.h"
#ifndef __EMSCRIPTEN__
#include "platform/backends/files/worker_file_writer.h"
#endif

#include "tests/support/test_folder.h"
#include "tests/support/whole_file.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace orvane {
namespace {

// Every file writer keeps one promise, whether it writes on a thread of its own or at once: the
// work lands in the order asked, and each result comes on the main thread, on a later drain.
template <typename Writer>
class FileWriterTest : public testing::Test {
protected:
    // Each result holds the clock as outside work until it is posted; then the queue hands it over.
    void Settle()
    {
        ASSERT_TRUE(queue.WaitForIdle(std::chrono::seconds(30)));
        queue.Drain();
    }
    // Makes a callback that adds the name and the outcome to the results. The list has no lock, so
    // this relies on callbacks running in the drain, on the thread of the test.
    FileWriter::Done Note(std::string name)
    {
        return [this, name = std::move(name)](const FileStatus& status) { results.push_back(name + (status ? " ok" : " failed")); };
    }

    TestFolder folder { testing::UnitTest::GetInstance()->current_test_info()->name() };
    MainThreadQueue queue;
    // Declared after the queue it is built on, so it is destroyed before it.
    std::unique_ptr<Writer> writer = std::make_unique<Writer>(queue);
    std::vector<std::string> results;
};

#ifdef __EMSCRIPTEN__
using Writers = testing::Types<InlineFileWriter>;
#else
using Writers = testing::Types<WorkerFileWriter, InlineFileWriter>;
#endif
// Every typed test below runs once per writer in the list. The fixture is a template, which is why
// its members are reached through this->.
TYPED_TEST_SUITE(FileWriterTest, Writers);

TYPED_TEST(FileWriterTest, WritesOfOnePathLandInTheOrderAskedAndReportOnTheMainThread)
{
    const std::string path = this->folder / "cache.txt";
    // Each version is shorter than the one before, from 5000 filler characters down to 100, so a
    // leftover tail or a write out of order shows in the final content.
    for (int i = 0; i < 50; ++i)
        this->writer->Write(path, "version " + std::to_string(i) + std::string(static_cast<std::size_t>(50 - i) * 100, 'x'), AtomicFile::SHARED_MODE,
            this->Note(std::to_string(i)));
    this->writer->Remove(this->folder / "never-there.txt", this->Note("removed"));
    ASSERT_TRUE(this->queue.WaitForIdle(std::chrono::seconds(30)));
    EXPECT_TRUE(this->results.empty()) << "results come only through the queue";
    this->queue.Drain();
    // 50 writes and one remove.
    ASSERT_EQ(this->results.size(), 51u);
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(this->results[static_cast<std::size_t>(i)], std::to_string(i) + " ok");
    EXPECT_EQ(this->results.back(), "removed ok") << "nothing there is no failure";
    // The last version has (50 - 49) * 100 = 100 filler characters.
    EXPECT_EQ(ReadWhole(path), "version 49" + std::string(100, 'x'));
}

// One table of what may be asked of a writer, each row a sequence and what it leaves: the results
// in the order asked and the file's content.
TYPED_TEST(FileWriterTest, EachSequenceLandsInOrderWithItsResults)
{
    struct Case {
        const char* name;
        // Asks the writer for the sequence on the given path; note makes the callback for a step
        // whose result is to be listed.
        std::function<void(FileWriter& writer, const std::string& path, const std::function<FileWriter::Done(std::string)>& note)> ask;
        std::vector<std::string> results;
        // Absent: no file there.
        std::optional<std::string> content;
    };
    // The parent of this path is made a plain file first, so no folder can be created there and
    // the write has to fail.
    const auto blocked = [](const std::string& path) { return path + "-blocker/inside.txt"; };
    const Case cases[] = {
        { "appends add up in order",
            [](FileWriter& writer, const std::string& path, auto& note) {
                writer.Append(path, "one\n", AtomicFile::PRIVATE_MODE, note("append 1"));
                writer.Append(path, "two\n", AtomicFile::PRIVATE_MODE, note("append 2"));
            },
            { "append 1 ok", "append 2 ok" }, "one\ntwo\n" },
        { "a write replaces what the appends made",
            [](FileWriter& writer, const std::string& path, auto& note) {
                writer.Append(path, "old\n", AtomicFile::PRIVATE_MODE, note("append"));
                writer.Write(path, "whole", AtomicFile::PRIVATE_MODE, note("write"));
            },
            { "append ok", "write ok" }, "whole" },
        { "a remove after a write leaves nothing",
            [](FileWriter& writer, const std::string& path, auto& note) {
                writer.Write(path, "soon gone", AtomicFile::PRIVATE_MODE, note("write"));
                writer.Remove(path, note("remove"));
            },
            { "write ok", "remove ok" }, std::nullopt },
        { "a failed write is reported and the writes after it still land",
            [blocked](FileWriter& writer, const std::string& path, auto& note) {
                // Given no callback, so this write does not appear among the expected results.
                writer.Write(path + "-blocker", "a file in the way", AtomicFile::PRIVATE_MODE);
                writer.Write(blocked(path), "cannot be", AtomicFile::PRIVATE_MODE, note("blocked"));
                writer.Write(path, "still written", AtomicFile::PRIVATE_MODE, note("after"));
            },
            { "blocked failed", "after ok" }, "still written" },
        { "other file work sees every write asked before it, and its step comes back in order",
            [](FileWriter& writer, const std::string& path, auto& note) {
                writer.Write(path, "first", AtomicFile::PRIVATE_MODE, note("write"));
                // The outer function does the file work and returns the step to run later in the
                // drain. That step copies the text, because the local variable is gone by then.
                writer.Run([path, done = note("read")]() -> std::function<void()> {
                    std::string text;
                    AtomicFile::Read(path, text, 100);
                    // Any content but "first" is turned into a failure, so a read that overtook
                    // the write or came after the rewrite would be listed as "read failed".
                    return [done, text] { done(text == "first" ? FileStatus {} : FileStatus { FileFailure::Failed, text }); };
                });
                // Work may return an empty function when it has nothing to report; the writer must
                // accept that and go on to the next write.
                writer.Run([] { return std::function<void()>(); });
                writer.Write(path, "second", AtomicFile::PRIVATE_MODE, note("rewrite"));
            },
            { "write ok", "read ok", "rewrite ok" }, "second" },
    };
    int row = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The rows share one writer and one list, so the list is emptied and each row gets a file
        // of its own.
        this->results.clear();
        const std::string path = this->folder / ("file" + std::to_string(row++));
        c.ask(*this->writer, path, [this](std::string name) { return this->Note(std::move(name)); });
        this->Settle();
        EXPECT_EQ(this->results, c.results);
        if (c.content)
            EXPECT_EQ(ReadWhole(path), *c.content);
        else
            EXPECT_FALSE(std::filesystem::exists(path));
    }
}

TYPED_TEST(FileWriterTest, FinishAndDestructionLeaveEveryWriteAskedBeforeDone)
{
    for (int i = 0; i < 20; ++i)
        this->writer->Write(this->folder / ("file" + std::to_string(i)), std::to_string(i), AtomicFile::SHARED_MODE);
    // Has to block until the writes are on disk, since the files are read next without waiting for
    // the queue.
    this->writer->Finish();
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(ReadWhole(this->folder / ("file" + std::to_string(i))), std::to_string(i));
    // The writer must still take work after Finish; this second batch is left for the destructor
    // to complete.
    for (int i = 0; i < 20; ++i)
        this->writer->Write(this->folder / ("later" + std::to_string(i)), std::to_string(i), AtomicFile::SHARED_MODE);
    this->writer.reset();
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(ReadWhole(this->folder / ("later" + std::to_string(i))), std::to_string(i));
    // With the writer gone, no work may still be counted, or a later wait for idle would not end.
    EXPECT_EQ(this->queue.WorkInFlight(), 0);
}

}
}
