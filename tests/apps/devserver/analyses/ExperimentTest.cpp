// The experiment panel read from a real store (a SQLite file and a database of the private
// PostgreSQL cluster) holding a crafted population whose every figure is known: the references
// come from experiment_reference.py, which computes them independently of the backend.
#include "apps/devserver/analyses/Experiment.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>

#include "apps/devserver/report/ReportFacts.h"
#include "apps/devserver/store/ReportStore.h"
#include "tests/apps/devserver/StoreKinds.h"

using devserver::Analyses;
using devserver::Experiment;
using devserver::NewReport;
using devserver::ReportStore;

namespace experiment_test {

const int64_t kDayMs = 86400000;

int64_t Today() {
    using namespace std::chrono;
    return devserver::ReportFacts::DayOf(duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count());
}

// A report of `device` in `sample`, `daysAgo` days ago, showing `interstitials` that earn 0.01 each.
NewReport Session(const std::string& device, const std::string& sample, int daysAgo, int interstitials = 0) {
    static int serial = 0;
    std::string key = device + "-" + std::to_string(++serial), ads;
    for (int i = 0; i < interstitials; ++i) ads += std::string(ads.empty() ? "" : ",") + R"({"revenue":0.01})";
    NewReport report{key, device, "{}",
                     R"({"device_key":")" + device + R"(","game_ab_testing":")" + sample + R"(","session":{"key":")" + key +
                         R"(","events":{"interstitial_show":)" + std::to_string(interstitials) +
                         R"(},"games":[],"ads_interstitial":[)" + ads + R"(],"ads_rewarded":[],"ads_banner":[]}})"};
    report.receivedMs = (Today() - daysAgo) * kDayMs + 3600000;
    return report;
}

// Control: 10 players installed 10 days ago, c0 paying 1.00 on its install day, c4 paying 1.00
// on day 8 (outside the 7-day window), c0..c3 back on day 1; c10 installed 3 days ago paying
// 5.00 on its install day. Fast: 10 players, f0 and f1 paying 1.00, f0..f5 back on day 1.
// Slow: 30 players who never come back: the split 11 / 10 / 30 is far from equal.
std::vector<NewReport> Population() {
    std::vector<NewReport> reports;
    for (int i = 0; i < 10; ++i) {
        std::string c = "c" + std::to_string(i), f = "f" + std::to_string(i);
        reports.push_back(Session(c, "1-control", 10, i == 0 ? 100 : 0));
        if (i < 4) reports.push_back(Session(c, "1-control", 9));
        if (i == 4) reports.push_back(Session(c, "1-control", 2, 100));
        reports.push_back(Session(f, "1-fast", 10, i < 2 ? 100 : 0));
        if (i < 6) reports.push_back(Session(f, "1-fast", 9));
    }
    reports.push_back(Session("c10", "1-control", 3, 500));
    for (int i = 0; i < 30; ++i) reports.push_back(Session("s" + std::to_string(i), "1-slow", 10));
    reports.push_back(Session("n0", "", 10));  // no test: in no experiment
    return reports;
}

class ExperimentTest : public devserver_testing::StoreKindTest {
protected:
    void SetUp() override {
        StoreKindTest::SetUp();
        store = OpenStore();
        ASSERT_TRUE(store);
    }
    void TearDown() override {
        store.reset();
        StoreKindTest::TearDown();
    }

    const Experiment::Metric& MetricOf(const Experiment& experiment, const std::string& sample, const std::string& name) {
        for (const Experiment::Comparison& comparison : experiment.comparisons)
            if (comparison.sample == sample)
                for (const Experiment::Metric& metric : comparison.metrics)
                    if (metric.name == name) return metric;
        ADD_FAILURE() << "no " << name << " of " << sample;
        static Experiment::Metric none;
        return none;
    }

    std::unique_ptr<ReportStore> store;
};

void ExpectRange(const devserver::Intervals::Range& range, double low, double high) {
    EXPECT_NEAR(range.low, low, 1e-6);
    EXPECT_NEAR(range.high, high, 1e-6);
}

}  // namespace experiment_test

using namespace experiment_test;

TEST_P(ExperimentTest, EachSampleIsComparedWithTheControlOverWindowsThePlayersHaveLivedAndABrokenSplitIsFlagged) {
    std::vector<bool> added;
    ASSERT_EQ(store->AddReports(Population(), added), "");
    std::string error;
    Analyses figures = Analyses::ReadFrom(*store, error);
    ASSERT_EQ(error, "");
    std::vector<Experiment> experiments = Experiment::Of(figures.samples);
    ASSERT_EQ(experiments.size(), 1u);
    const Experiment& test = experiments[0];
    EXPECT_EQ(test.control, "1-control");
    EXPECT_EQ(test.samples, (std::vector<std::string>{"1-control", "1-fast", "1-slow"}));
    EXPECT_EQ(test.players, (std::vector<int64_t>{11, 10, 30}));
    EXPECT_NEAR(test.splitChiSquare, 14.9411764706, 1e-9);
    EXPECT_NEAR(test.splitP, 0.0005695931, 1e-9);
    EXPECT_TRUE(test.splitBroken);

    const Experiment::Metric& retention = MetricOf(test, "1-fast", "retention_day1");
    EXPECT_EQ(retention.controlPlayers, 11);
    EXPECT_EQ(retention.samplePlayers, 10);
    ASSERT_TRUE(retention.difference);
    EXPECT_NEAR(retention.difference->value, 0.2363636364, 1e-9);
    ExpectRange(retention.difference->interval, -0.1666226009, 0.5504851751);
    EXPECT_NEAR(retention.difference->p, 0.2787399604, 1e-6);
    ASSERT_TRUE(retention.difference->lift);
    EXPECT_NEAR(*retention.difference->lift, 0.65, 1e-9);
    ExpectRange(retention.difference->liftInterval, -0.6798019680, 1.9798019680);
    ExpectRange(retention.difference->sequential, -1, 1);  // the difference of two shares lies within ±1
    EXPECT_NEAR(retention.difference->sequentialP, 0.9944189635, 1e-6);

    // Day-7 revenue leaves out the payment on day 8 and the player installed 3 days ago.
    const Experiment::Metric& week = MetricOf(test, "1-fast", "revenue_day7");
    EXPECT_EQ(week.controlPlayers, 10);
    EXPECT_NEAR(week.control, 0.1, 1e-9);
    ASSERT_TRUE(week.difference);
    EXPECT_NEAR(week.difference->value, 0.1, 1e-9);
    ExpectRange(week.difference->interval, -0.2521318312, 0.4521318312);
    EXPECT_NEAR(week.difference->p, 0.5565650166, 1e-6);
    ExpectRange(week.difference->liftInterval, -1, 6.0785174929);  // no figure falls by more than all of it
    ExpectRange(week.difference->sequential, -1.7770940080, 1.9770940080);
    const Experiment::Metric& day = MetricOf(test, "1-fast", "revenue_day1");
    EXPECT_EQ(day.controlPlayers, 11);
    ASSERT_TRUE(day.difference);
    ExpectRange(day.difference->interval, -1.3805087880, 0.6895996971);
    EXPECT_NEAR(day.difference->p, 0.4801817377, 1e-6);
    // No player has lived 30 days: too few for any comparison.
    EXPECT_FALSE(MetricOf(test, "1-fast", "revenue_day30").difference);
    EXPECT_EQ(MetricOf(test, "1-fast", "ads_day7").control, 10.0);

    // The JSON says so as well, loudly for the split.
    nlohmann::json served = nlohmann::json::parse(figures.Json());
    ASSERT_EQ(served["experiments"].size(), 1u);
    EXPECT_EQ(served["experiments"][0]["split_broken"], true);
    EXPECT_EQ(served["experiments"][0]["comparisons"][0]["metrics"][6]["metric"], "revenue_day7");
}

TEST_P(ExperimentTest, PerPlayerMeansHoldAtSmallSkewedSamplesAndSayTooFewBelowTheMinimum) {
    // One payer of 1.00 among ten, all installed 10 days ago; two players in another sample.
    std::vector<NewReport> reports;
    for (int i = 0; i < 10; ++i) reports.push_back(Session("p" + std::to_string(i), "1-control", 10, i == 0 ? 100 : 0));
    reports.push_back(Session("q0", "1-fast", 10, 100));
    reports.push_back(Session("q1", "1-fast", 10, 300));
    std::vector<bool> added;
    ASSERT_EQ(store->AddReports(reports, added), "");
    std::string error;
    Analyses figures = Analyses::ReadFrom(*store, error);
    ASSERT_EQ(figures.samples.size(), 2u);
    const Analyses::Estimate& revenue = figures.samples[0].revenue;
    ASSERT_TRUE(revenue.interval);
    EXPECT_NEAR(revenue.value, 0.1, 1e-9);
    EXPECT_EQ(revenue.low, 0.0);  // revenue is never below zero
    EXPECT_NEAR(revenue.high, 0.3262157163, 1e-6);
    EXPECT_FALSE(figures.samples[1].revenue.interval);  // two players: too few
    EXPECT_FALSE(MetricOf(Experiment::Of(figures.samples)[0], "1-fast", "revenue_day7").difference);
    nlohmann::json served = nlohmann::json::parse(figures.Json());
    EXPECT_EQ(served["ab"][1]["revenue_per_player"]["too_few"], true);
    EXPECT_TRUE(served["ab"][1]["revenue_per_player"]["low"].is_null());
}

PARASOL_ON_BOTH_STORES(ExperimentTest);
