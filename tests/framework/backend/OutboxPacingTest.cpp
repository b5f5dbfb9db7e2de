/*
 * Checks the two decisions behind sending stored reports: what an answer means for the report, and
 * when the next may go. Times are plain numbers passed in, so no test has to wait.
 */
#include "framework/backend/OutboxPacing.h"

#include <gtest/gtest.h>

using Varnel::Pubkit::OutboxPacing;

TEST(OutboxPacing, OnlyARefusalOfTheReportItselfDropsIt) {
    using Verdict = OutboxPacing::Verdict;
    // Status 0 stands for no answer at all. 408 and 429 are postponed although they are 4xx, since
    // they do not reject the report's content.
    struct Case {
        bool succeeded;
        long status;
        Verdict verdict;
    } cases[] = {
        {true, 200, Verdict::Delivered}, {false, 0, Verdict::Postponed},   {false, 408, Verdict::Postponed},
        {false, 429, Verdict::Postponed}, {false, 500, Verdict::Postponed}, {false, 503, Verdict::Postponed},
        {false, 400, Verdict::Refused},  {false, 413, Verdict::Refused},   {false, 422, Verdict::Refused},
    };
    for (const Case& c : cases) EXPECT_EQ(OutboxPacing::Judge(c.succeeded, c.status), c.verdict) << c.status;
}

TEST(OutboxPacing, FailuresHoldTheDrainBackAsAskedOrForAWaitThatDoublesUpToItsCap) {
    OutboxPacing pacing;
    EXPECT_TRUE(pacing.MaySend(0));
    pacing.Delivered(10);
    EXPECT_FALSE(pacing.MaySend(10));
    EXPECT_TRUE(pacing.MaySend(10 + OutboxPacing::kGap));

    double now = 100, wait = OutboxPacing::kFirstBackoff;
    for (int i = 0; i < 12; ++i, wait = std::min(wait * 2, OutboxPacing::kMaxBackoff)) {
        // A negative value means the server asked for no wait, so the doubling backoff applies.
        pacing.Postponed(now, -1);
        EXPECT_FALSE(pacing.MaySend(now + wait - 0.01)) << i;
        EXPECT_TRUE(pacing.MaySend(now + wait)) << i;
        now += wait;
    }
    pacing.Postponed(now, 42);  // Retry-After, whatever the backoff has reached
    EXPECT_FALSE(pacing.MaySend(now + 41.9));
    EXPECT_TRUE(pacing.MaySend(now + 42));
    // An excessive request is cut to kMaxRetryAfter, so a server cannot stall the drain
    // indefinitely.
    pacing.Postponed(now, 1e6);
    EXPECT_TRUE(pacing.MaySend(now + OutboxPacing::kMaxRetryAfter));
    pacing.Delivered(now);  // a success starts the backoff over
    pacing.Postponed(now, -1);
    EXPECT_TRUE(pacing.MaySend(now + OutboxPacing::kFirstBackoff));
}
