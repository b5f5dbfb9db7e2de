#include "apps/devserver/analyses/Intervals.h"

#include <gtest/gtest.h>

#include <cmath>

using devserver::Intervals;

// Against printed tables and closed forms: χ² with 2 degrees of freedom is exp(−x/2), with 1 it
// is erfc(√(x/2)).
TEST(IntervalsTest, TheDistributionsMatchTheirTablesAndClosedForms) {
    struct Quantile {
        double degrees, expected;
    } quantiles[] = {{1, 12.7062047}, {2, 4.3026527}, {4, 2.7764451}, {9, 2.2621572}, {30, 2.0422725}, {1e6, 1.9599663}};
    for (const Quantile& q : quantiles)
        EXPECT_NEAR(Intervals::StudentTQuantile(0.975, q.degrees), q.expected, 1e-6) << q.degrees;
    EXPECT_NEAR(Intervals::NormalQuantile(0.975), 1.959963985, 1e-8);
    EXPECT_NEAR(Intervals::StudentTCdf(-2.2621572, 9), 0.025, 1e-7);
    for (double x : {0.1, 3.841459, 14.94, 40.0}) {
        EXPECT_NEAR(Intervals::ChiSquareSurvival(x, 2), std::exp(-x / 2), 1e-12) << x;
        EXPECT_NEAR(Intervals::ChiSquareSurvival(x, 1), std::erfc(std::sqrt(x / 2)), 1e-10) << x;
    }
    EXPECT_NEAR(Intervals::ChiSquareSurvival(7.814728, 3), 0.05, 1e-6);
}

TEST(IntervalsTest, ItsIntervalsHoldAtTheEdges) {
    // Five players: Student's t with 4 degrees of freedom (2.776), where a normal interval takes 1.96.
    Intervals::Range five = *Intervals::Mean(0.5, 0.5, 5, false);
    EXPECT_NEAR(five.high - 0.5, 2.7764451 * std::sqrt(0.5 / 5), 1e-6);
    EXPECT_NEAR(0.5 - five.low, 2.7764451 * std::sqrt(0.5 / 5), 1e-6);
    EXPECT_FALSE(Intervals::Mean(0.5, 0.5, Intervals::kMinPlayers - 1, false));
    EXPECT_EQ(Intervals::Mean(0.1, 0.1, 10, true)->low, 0.0);
    EXPECT_LT(Intervals::Mean(0.1, 0.1, 10, false)->low, 0.0);
    Intervals::Range none = Intervals::Wilson(0, 10), all = Intervals::Wilson(10, 10);
    EXPECT_EQ(none.low, 0.0);
    EXPECT_GT(none.high, 0.2);
    EXPECT_EQ(all.high, 1.0);
    // Equal samples: no difference, p = 1; a sample without spread has no interval to widen.
    Intervals::Difference same = Intervals::Shares(3, 10, 3, 10);
    EXPECT_EQ(same.value, 0.0);
    EXPECT_NEAR(same.p, 1.0, 1e-12);
    EXPECT_LT(same.sequential.low, same.interval.low);  // the always-valid interval is the wider
    auto flat = Intervals::Means(1, 0, 10, 1, 0, 10);
    ASSERT_TRUE(flat);
    EXPECT_EQ(flat->p, 1.0);
    EXPECT_FALSE(Intervals::Means(1, 1, 10, 1, 1, 4));
    EXPECT_FALSE(Intervals::Shares(0, 0, 1, 1).lift);  // nothing to compare with
    // None of ten back against three of ten (experiment_reference.py): the lift's interval stays
    // open although the sample's share has no spread, and stops at −100 %.
    Intervals::Difference lost = Intervals::Shares(3, 10, 0, 10);
    EXPECT_NEAR(lost.interval.low, -0.6032218525, 1e-9);
    EXPECT_NEAR(lost.interval.high, 0.0375924346, 1e-9);
    EXPECT_NEAR(lost.p, 0.0602891740, 1e-9);
    EXPECT_EQ(lost.liftInterval.low, -1.0);
    EXPECT_NEAR(lost.liftInterval.high, -0.5374453336, 1e-9);
}

#include "apps/devserver/report/TimeZone.h"

TEST(TimeZone, OffsetsAreReadAsWrittenAndDaysTurnAtLocalMidnight) {
    struct Case {
        const char* text;
        int minutes;  ///< -1: refused
        const char* name;
    } cases[] = {{"UTC", 0, "UTC"},     {"+02:00", 120, "UTC+02:00"}, {"UTC-05:30", -330, "UTC-05:30"},
                 {"+9", 540, "UTC+09:00"}, {"-0800", -480, "UTC-08:00"}, {"Europe/Paris", -1, ""},
                 {"+15:00", -1, ""},      {"+02:75", -1, ""},          {"+2:00", -1, ""}};
    for (const Case& c : cases) {
        std::string error;
        auto zone = devserver::TimeZone::Parse(c.text, error);
        ASSERT_EQ(zone.has_value(), c.minutes != -1) << c.text;
        if (!zone) {
            EXPECT_NE(error.find(c.text), std::string::npos);
            continue;
        }
        EXPECT_EQ(zone->offsetMinutes, c.minutes) << c.text;
        EXPECT_EQ(zone->Name(), c.name);
    }
    devserver::TimeZone east{120}, west{-300};
    const int64_t day = 86400000;
    EXPECT_EQ(east.DayOf(20000 * day - 2 * 3600000), 20000);     // 22:00 UTC is midnight there
    EXPECT_EQ(east.DayOf(20000 * day - 2 * 3600000 - 1), 19999);
    EXPECT_EQ(west.DayOf(20000 * day + 4 * 3600000), 19999);
    EXPECT_EQ(east.StartOf(20000), 20000 * day - 2 * 3600000);
    EXPECT_EQ(devserver::TimeZone{}.DayOf(-1), -1);
}
