/*
 * Runs Ga4QueueFile against real files in a temporary folder: what Save writes must come back from
 * Load, and hand-written contents show which lines Load accepts. Load is given the current time
 * and a maximum number of events, so the tests that load pass a fixed NOW and date their events
 * relative to it. Where warnings are counted, the log capture starts just before the call under
 * test.
 */
#include "platform/backends/ga4/ga4_queue_file.h"

#include "platform/core/atomic_file.h"
#include "platform/backends/ga4/ga4_event.h"
#include "platform/core/log.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

namespace orvane {
namespace {

constexpr std::int64_t NOW = 1700000000000000;
// An hour is 3600 s x 1,000,000, so the times here are in microseconds.
constexpr std::int64_t HOUR = 3600000000;

class Ga4QueueFileTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The random suffix keeps runs apart, so leftovers of an aborted one are not loaded here.
        folder = std::filesystem::temp_directory_path() / ("ga4-queue-" + std::to_string(std::random_device {}()));
        std::filesystem::create_directories(folder);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    // Events differ in their timestamp alone, and equal timestamps must encode to equal text:
    // tests compare whole strings and call this again for the expected value.
    static std::string Event(std::int64_t timestamp) { return Ga4Event::Encode("click", { { "screen_request", "about" } }, 1, 1, timestamp); }

    std::filesystem::path folder;
};

TEST_F(Ga4QueueFileTest, SavedEventsLoadBackInOrderAndAnEmptyQueueRemovesTheFile)
{
    Ga4QueueFile queue((folder / "q.jsonl").string());
    const std::deque<std::string> events = { Event(NOW - 2), Event(NOW - 1) };
    ASSERT_TRUE(queue.Save(events));
    EXPECT_EQ(queue.Load(NOW, 1000), events);
    ASSERT_TRUE(queue.Save({}));
    EXPECT_FALSE(std::filesystem::exists(queue.Path()));
    EXPECT_TRUE(queue.Load(NOW, 1000).empty());
}

TEST_F(Ga4QueueFileTest, EmptyingAQueueThatHasNoFileIsNoFailure)
{
    // A path that cannot hold a file (its folder is a file): the removal itself would fail, as it
    // does for a missing file in a read-only folder.
    std::ofstream((folder / "plain").string()) << "x";
    Ga4QueueFile queue((folder / "plain" / "q.jsonl").string());
    CaptureLog log;
    EXPECT_TRUE(queue.Save({}));
    // The message is evaluated only when the check fails, so front() never runs on an empty list.
    EXPECT_TRUE(log.Texts().empty()) << log.Texts().front();
}

TEST_F(Ga4QueueFileTest, BrokenLinesAndEventsTooOldToCountAreLeftOutWithAWarning)
{
    Ga4QueueFile queue((folder / "q.jsonl").string());
    const std::string kept = Event(NOW - 71 * HOUR);
    // Written past Save to get a bad line in: too old, cut short, then good. The good one comes
    // last, so Load must carry on after both.
    ASSERT_TRUE(AtomicFile::Write(queue.Path(), Event(NOW - 73 * HOUR) + "\n{\"name\":\"cut\n" + kept + "\n"));
    CaptureLog log;
    EXPECT_EQ(queue.Load(NOW, 1000), std::deque<std::string> { kept });
    EXPECT_EQ(log.Texts(LogLevel::Warning).size(), 2u);
}

TEST_F(Ga4QueueFileTest, LoadKeepsTheNewestWhenTheFileHoldsMoreThanTheBound)
{
    Ga4QueueFile queue((folder / "q.jsonl").string());
    ASSERT_TRUE(queue.Save({ Event(NOW - 3), Event(NOW - 2), Event(NOW - 1) }));
    CaptureLog log;
    EXPECT_EQ(queue.Load(NOW, 2), (std::deque<std::string> { Event(NOW - 2), Event(NOW - 1) }));
    EXPECT_EQ(log.Texts(LogLevel::Warning).size(), 1u);
}

TEST_F(Ga4QueueFileTest, TheJournalReplaysAddedEventsAndTheOldestTakenOut)
{
    const std::string a = Event(NOW - 4), b = Event(NOW - 3), c = Event(NOW - 2);
    struct Case {
        const char* name;
        std::string journal;
        std::deque<std::string> queued;
    };
    // In the first case -1 takes out `a` before `c` is added; in the second -5 merely empties a
    // queue of one, and `b` still joins afterwards.
    const Case cases[] = {
        { "delivered in between", a + "\n" + b + "\n-1\n" + c + "\n", { b, c } },
        { "more taken out than queued", a + "\n-5\n" + b + "\n", { b } },
        { "a crash cut the last line", a + "\n" + b + "\n" + c.substr(0, 20), { a, b } },
        { "a cut count is no count", a + "\n" + b + "\n-1x\n", { a, b } },
    };
    Ga4QueueFile queue((folder / "q.jsonl").string());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The temporary stream closes at the end of the statement, so the text is on disk before
        // Load.
        std::ofstream(queue.Path(), std::ios::binary | std::ios::trunc) << c.journal;
        EXPECT_EQ(queue.Load(NOW, 1000), c.queued);
    }
}

TEST_F(Ga4QueueFileTest, AnAppendNeverFollowsALink)
{
    const std::filesystem::path target = folder / "user file";
    std::ofstream(target) << "kept";
    std::filesystem::create_symlink(target, folder / "q.jsonl");
    EXPECT_FALSE(AtomicFile::Append((folder / "q.jsonl").string(), "line\n"));
    std::string kept;
    // Reads up to whitespace: a followed link would give "keptline".
    std::ifstream(target) >> kept;
    EXPECT_EQ(kept, "kept");
}

}
}
