/*
 * Checks when a run of events counts as one session, by feeding made-up clock times to a session
 * object. The object remembers the previous event, so the order of the calls matters within a
 * test.
 */
#include "platform/backends/ga4/ga4_session.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

using namespace std::chrono_literals;
using TimePoint = std::chrono::system_clock::time_point;

const TimePoint START = TimePoint(std::chrono::seconds(1700000000));

TEST(Ga4SessionTest, ANewSessionStartsAfterTheTimeOutWithoutEvents)
{
    Ga4Session session;
    const auto first = session.Touch(START);
    // The id is the session's start in whole seconds.
    EXPECT_EQ(first.sessionId, 1700000000);
    // A first event has no predecessor to measure from, so it reports 1 ms.
    EXPECT_EQ(first.engagementMilliseconds, 1);

    const auto soon = session.Touch(START + 29min);
    EXPECT_EQ(soon.sessionId, first.sessionId);
    EXPECT_EQ(soon.engagementMilliseconds, 29 * 60 * 1000);

    // 30 minutes after the last event, not after the first.
    const auto later = session.Touch(START + 29min + 29min);
    EXPECT_EQ(later.sessionId, first.sessionId);

    // The gap is exactly 30 minutes, so the time-out is inclusive.
    const auto next = session.Touch(START + 58min + 30min);
    EXPECT_EQ(next.sessionId, 1700000000 + 88 * 60);
    EXPECT_EQ(next.engagementMilliseconds, 1);
}

TEST(Ga4SessionTest, TimeOutCanBeChangedAndAClockSetBackStartsASession)
{
    Ga4Session session;
    session.SetTimeout(10s);
    const auto first = session.Touch(START);
    EXPECT_NE(session.Touch(START + 10s).sessionId, first.sessionId);

    Ga4Session other;
    const auto before = other.Touch(START);
    // The clock alone would give 1699999999 here, below the id already used.
    const auto back = other.Touch(START - 1s);
    // Never the same id twice, even though the clock now says an earlier second.
    EXPECT_GT(back.sessionId, before.sessionId);
}

}
}
