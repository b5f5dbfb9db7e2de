// The filtered figures of a real store (SQLite and PostgreSQL) holding a small population whose
// every figure is counted by hand below.
#include "apps/devserver/analyses/Breakdown.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>

#include "apps/devserver/store/ReportStore.h"
#include "tests/apps/devserver/StoreKinds.h"

using devserver::Breakdown;
using devserver::NewReport;
using devserver::ReportStore;

namespace breakdown_test {

// A session of `device`, `daysAgo` days ago, of that version and installer, with one rewarded ad
// per entry of `ads` (network, country, revenue).
struct Ad {
    std::string network, country;
    double revenue;
};
NewReport Session(const std::string& device, int daysAgo, const std::string& version, const std::string& installer,
                  const std::vector<Ad>& ads, const std::string& sample = "1-control") {
    static int serial = 0;
    std::string key = "bk-" + std::to_string(++serial);
    nlohmann::json rewarded = nlohmann::json::array();
    for (const Ad& ad : ads)
        rewarded.push_back({{"revenue", ad.revenue}, {"country_code", ad.country}, {"network_name", ad.network}});
    nlohmann::json body = {{"device_key", device}, {"game_version", version}, {"game_ab_testing", sample},
                           {"session", {{"key", key}, {"installerName", installer}, {"events", nlohmann::json::object()},
                                        {"games", {{{"level", 1}, {"status", "WIN"}}}}, {"ads_interstitial", nlohmann::json::array()},
                                        {"ads_rewarded", rewarded}, {"ads_banner", nlohmann::json::array()}}}};
    NewReport report{key, device, "{}", body.dump()};
    report.receivedMs = (devserver::TimeZone{}.Today() - daysAgo) * 86400000LL + 7200000;
    return report;
}

class BreakdownTest : public devserver_testing::StoreKindTest {
protected:
    void SetUp() override {
        StoreKindTest::SetUp();
        store = OpenStore();
        ASSERT_TRUE(store);
        // a: 1.0 installed 3 days ago from the store, in FR; pays 0.5 on install, 0.25 on day 2 (B).
        // b: 1.0 installed 3 days ago, sideloaded, in US; back on day 1.
        // c: 1.1 installed 1 day ago from the store, in FR; pays 1.0 on its install day (A).
        std::vector<bool> added;
        ASSERT_EQ(store->AddReports({Session("a", 3, "1.0", "store", {{"NetA", "FR", 0.5}}),
                                     Session("a", 1, "1.0", "store", {{"NetB", "FR", 0.25}}),
                                     Session("b", 3, "1.0", "", {{"NetA", "US", 0.0}}), Session("b", 2, "1.0", "", {}),
                                     Session("c", 1, "1.1", "store", {{"NetA", "FR", 1.0}})},
                                    added),
                  "");
        ASSERT_EQ(store->ChangeConfig({{"InterstitialInterval", "45"}}), "");
    }
    void TearDown() override {
        store.reset();
        StoreKindTest::TearDown();
    }
    Breakdown Read(const std::vector<std::pair<std::string, std::string>>& query) {
        std::string error;
        Breakdown figures = Breakdown::ReadFrom(*store, Breakdown::FilterOf(query), error);
        EXPECT_EQ(error, "");
        return figures;
    }

    std::unique_ptr<ReportStore> store;
};

double Revenue(const Breakdown::Day& day) { return day.revenue[0] + day.revenue[1] + day.revenue[2]; }

}  // namespace breakdown_test

using namespace breakdown_test;

TEST_P(BreakdownTest, DailyTotalsTheTriangleAndTheCurveFollowTheFilters) {
    int64_t today = devserver::TimeZone{}.Today();
    Breakdown all = Read({});
    ASSERT_EQ(all.days.size(), 3u);
    EXPECT_EQ(all.days[0].day, today - 3);
    EXPECT_EQ(all.days[0].installs, 2);
    EXPECT_EQ(all.days[0].players, 2);
    EXPECT_EQ(all.days[1].players, 1);  // b on its day 1
    EXPECT_EQ(all.days[2].installs, 1);
    EXPECT_EQ(all.days[2].players, 2);  // a back, c new
    EXPECT_DOUBLE_EQ(Revenue(all.days[2]), 1.25);
    EXPECT_EQ(all.days[2].impressions[1], 2);
    ASSERT_EQ(all.networks.size(), 2u);
    EXPECT_EQ(all.networks[0].network, "NetA");
    EXPECT_EQ(all.networks[0].impressions, 3);
    EXPECT_DOUBLE_EQ(all.networks[0].revenue, 1.5);

    ASSERT_EQ(all.cohorts.size(), 2u);
    const Breakdown::Cohort& early = all.cohorts[0];
    EXPECT_EQ(early.players, 2);
    EXPECT_EQ(early.returned[1], 1);
    EXPECT_EQ(early.returned[2], 1);
    EXPECT_DOUBLE_EQ(early.revenue[0], 0.5);
    EXPECT_DOUBLE_EQ(early.revenue[2], 0.25);
    // Day 0 is over for all three players: 1.5 over 3; days 1 and 2 only for the two early ones.
    ASSERT_EQ(all.lifetimeValue.size(), 3u);
    EXPECT_DOUBLE_EQ(all.lifetimeValue[0], 1.5 / 3);
    EXPECT_EQ(all.lifetimePlayers[0], 3);
    EXPECT_DOUBLE_EQ(all.lifetimeValue[1], 0.5 / 2);
    EXPECT_DOUBLE_EQ(all.lifetimeValue[2], 0.75 / 2);
    EXPECT_EQ(all.choices.versions, (std::vector<std::string>{"1.0", "1.1"}));
    EXPECT_EQ(all.choices.installers, (std::vector<std::string>{"", "store"}));
    EXPECT_EQ(all.choices.networks, (std::vector<std::string>{"NetA", "NetB"}));
    ASSERT_EQ(all.changes.size(), 1u);
    EXPECT_EQ(all.changes[0].name, "InterstitialInterval");

    Breakdown france = Read({{"country", "FR"}});  // a and c, counted by where they installed
    EXPECT_EQ(france.cohorts.size(), 2u);
    EXPECT_EQ(france.cohorts[0].players, 1);
    EXPECT_EQ(france.days[0].installs, 1);
    Breakdown version = Read({{"version", "1.0"}, {"installer", "store"}});
    ASSERT_EQ(version.cohorts.size(), 1u);
    EXPECT_DOUBLE_EQ(version.cohorts[0].revenue[2], 0.25);
    Breakdown network = Read({{"network", "NetB"}});  // the ad figures only
    EXPECT_EQ(network.networks.size(), 1u);
    EXPECT_DOUBLE_EQ(Revenue(network.days[2]), 0.25);
    EXPECT_EQ(network.days[2].players, 2);
    std::string from = Breakdown::DayText(today - 2), to = Breakdown::DayText(today - 1);
    Breakdown range = Read({{"from", from}, {"to", to}});
    ASSERT_EQ(range.days.size(), 2u);
    EXPECT_EQ(range.days[0].day, today - 2);
    EXPECT_EQ(range.cohorts.size(), 1u);  // installs within the range
    Breakdown nobody = Read({{"sample", "2-fast"}});
    EXPECT_TRUE(nobody.days.empty());
    EXPECT_TRUE(nobody.lifetimeValue.empty());
}

TEST(BreakdownFilter, DatesAreReadStrictlyAndOtherFieldsAsGiven) {
    EXPECT_EQ(Breakdown::DayFromText("1970-01-02"), 1);
    for (const char* bad : {"2027-02-30", "2027-1-05", "20270105", "2027-01-05x", ""})
        EXPECT_EQ(Breakdown::DayFromText(bad), INT64_MIN) << bad;
    Breakdown::Filter filter = Breakdown::FilterOf({{"from", "nonsense"}, {"country", "FR' OR 1=1"}, {"colour", "red"}});
    EXPECT_EQ(filter.fromDay, INT64_MIN);
    EXPECT_EQ(filter.country, "FR' OR 1=1");  // a parameter, never SQL
    EXPECT_FALSE(filter.all);
}

PARASOL_ON_BOTH_STORES(BreakdownTest);
