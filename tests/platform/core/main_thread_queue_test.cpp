/*
 * Work reaches a MainThreadQueue from another thread or from inside a drain, and runs only when
 * Drain is called.
 */
#include "platform/core/main_thread_queue.h"
#include "tests/support/threads.h"

#include <gtest/gtest.h>

#include <thread>

namespace orvane {
namespace {

TEST(MainThreadQueue, WorkPostedFromAThreadRunsOnDrainAfterTheTicketEnds)
{
    ORVANE_SKIP_WITHOUT_THREADS();
    MainThreadQueue queue;
    int result = 0;
    auto ticket = queue.StartWork();
    EXPECT_EQ(queue.WorkInFlight(), 1);
    std::thread worker([&, ticket = std::move(ticket)]() mutable { ticket.Complete([&] { result = 42; }); });
    EXPECT_TRUE(queue.WaitForIdle(std::chrono::seconds(5)));
    worker.join();
    // WaitForIdle waits for the ticket but does not run the posted work, so the result is still 0
    // here.
    EXPECT_EQ(result, 0);
    EXPECT_EQ(queue.Drain(), 1u);
    EXPECT_EQ(result, 42);
}

TEST(MainThreadQueue, WorkPostedWhileDrainingWaitsForTheNextDrain)
{
    MainThreadQueue queue;
    int runs = 0;
    queue.Post([&] {
        ++runs;
        queue.Post([&] { ++runs; });
    });
    // The inner post is not counted or run by the drain that is under way.
    EXPECT_EQ(queue.Drain(), 1u);
    EXPECT_EQ(runs, 1);
    queue.Drain();
    EXPECT_EQ(runs, 2);
}

}
}
