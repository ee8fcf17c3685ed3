/*
 * Checks that the pool makes threads on demand, stops at its bound and runs queued tasks before
 * shutdown ends. Gate tasks block their threads until opened, which makes the number running at
 * once predictable.
 */
#include "tools/content-service/growing_thread_pool.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

namespace orvane {
namespace {

// Tasks that hold their thread until released, as a kept-alive connection holds one.
struct Gate {
    std::mutex mutex;
    std::condition_variable changed;
    int running = 0;
    bool open = false;

    std::function<void()> Task()
    {
        // The count never goes down, so it tells how many tasks have started. A task started after
        // Open finds the predicate true and does not block.
        return [this] {
            std::unique_lock lock(mutex);
            ++running;
            changed.notify_all();
            changed.wait(lock, [this] { return open; });
        };
    }
    void WaitForRunning(int count)
    {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return running >= count; });
    }
    void Open()
    {
        std::lock_guard lock(mutex);
        open = true;
        changed.notify_all();
    }
};

TEST(GrowingThreadPool, MakesNoThreadUntilATaskComes)
{
    GrowingThreadPool pool(32);
    EXPECT_EQ(pool.Threads(), 0u);
}

TEST(GrowingThreadPool, BusyThreadsGetCompanyUpToTheBoundAndTheRestWait)
{
    GrowingThreadPool pool(3);
    Gate gate;
    for (int i = 0; i < 5; ++i)
        pool.enqueue(gate.Task());
    gate.WaitForRunning(3);
    EXPECT_EQ(pool.Threads(), 3u);
    {
        std::lock_guard lock(gate.mutex);
        EXPECT_EQ(gate.running, 3) << "only the bound's worth run at once";
    }
    gate.Open();
    pool.shutdown();
    // Read without the lock, which relies on shutdown having finished the tasks; they also use the
    // gate, which is destroyed before the pool.
    EXPECT_EQ(gate.running, 5) << "shutting down runs what was queued";
}

}
}
