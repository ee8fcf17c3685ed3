/*
 * Pins down the order in which an Event calls its handlers and what happens when they are added or
 * removed, also from inside a running Raise, and that a Subscription ends with its scope.
 */
#include "platform/core/event.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orvane {
namespace {

TEST(Event, RaisesInSubscriptionOrderWithArguments)
{
    Event<int, std::string> event;
    std::vector<std::string> calls;
    event.Subscribe([&](int n, std::string s) { calls.push_back("a" + std::to_string(n) + s); });
    event.Subscribe([&](int n, std::string s) { calls.push_back("b" + std::to_string(n) + s); });
    event.Raise(7, "x");
    EXPECT_EQ(calls, (std::vector<std::string> { "a7x", "b7x" }));
}

TEST(Event, UnsubscribeAndRemoveAll)
{
    Event<> event;
    int a = 0, b = 0;
    auto tokenA = event.Subscribe([&] { ++a; });
    event.Subscribe([&] { ++b; });
    event.Unsubscribe(tokenA);
    // Repeated on purpose: a token already used up removes nothing, and the other handler stays.
    event.Unsubscribe(tokenA);
    event.Raise();
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 1);
    event.RemoveAll();
    event.Raise();
    EXPECT_EQ(b, 1);
    EXPECT_EQ(event.SubscriberCount(), 0u);
}

TEST(Event, ChangesDuringRaiseAreSafeAndDefined)
{
    Event<> event;
    std::vector<std::string> calls;
    // Declared ahead because the first handler captures both by reference, and later gets its
    // token after that handler is subscribed.
    Event<>::Token self = 0, later = 0;
    self = event.Subscribe([&] {
        calls.push_back("self");
        event.Unsubscribe(self);
        // Removed before its turn, it must not run even in this Raise, while the handler added
        // next waits for the following one.
        event.Unsubscribe(later);
        event.Subscribe([&] { calls.push_back("added"); });
    });
    event.Subscribe([&] { calls.push_back("kept"); });
    later = event.Subscribe([&] { calls.push_back("removed before its turn"); });

    event.Raise();
    EXPECT_EQ(calls, (std::vector<std::string> { "self", "kept" }));
    calls.clear();
    event.Raise();
    // The first handler ran once and removed itself, so there is a single added handler, placed
    // after the kept one.
    EXPECT_EQ(calls, (std::vector<std::string> { "kept", "added" }));
}

TEST(Event, RemoveAllInsideARaiseStopsTheRest)
{
    Event<bool> event;
    int calls = 0;
    // The list is emptied while one of its own handlers is still running.
    event.Subscribe([&](bool) { ++calls; event.RemoveAll(); });
    event.Subscribe([&](bool) { ++calls; });
    event.Raise(true);
    EXPECT_EQ(calls, 1);
}

TEST(Subscription, DropsItsHandlerWhenReset)
{
    Event<> event;
    int calls = 0;
    {
        Subscription<> subscription(event, [&] { ++calls; });
        event.Raise();
    }
    // The inner scope has ended, so this Raise finds no handler and the count stays at 1.
    event.Raise();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(event.SubscriberCount(), 0u);
}

}
}
