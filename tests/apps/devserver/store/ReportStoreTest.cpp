/*
 * Tests the report store's contract on SQLite and PostgreSQL alike: deduplication by session key,
 * upgrade of older databases, figures counted at intake, forgetting a device, dating, time zones
 * and configuration. The helpers build reports as the game sends them, the store takes them in,
 * and Analyses or Breakdown reads the figures back to be held against numbers worked out by hand.
 * Raw and Scalar reach the database past the store, to set up old states and to look at columns
 * the store does not show. The plain tests at the end cover choosing and opening a store, hiding
 * passwords, and PostgreSQL's handling of lost connections and refused reports.
 */
#include "apps/devserver/store/ReportStore.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <random>
#include <thread>

#include "apps/devserver/analyses/Analyses.h"
#include "apps/devserver/analyses/Breakdown.h"
#include "apps/devserver/store/PostgresReportStore.h"
#include "apps/devserver/store/ReportBatcher.h"
#include "apps/devserver/report/ReportFacts.h"
#include "apps/devserver/store/StoreSchema.h"
#include "tests/apps/devserver/PostgresTestDatabase.h"
#include "tests/apps/devserver/StoreKinds.h"

using devserver::Analyses;
using devserver::NewReport;
using devserver::ReportStore;
using devserver::StoredReport;
using devserver::StoreSchema;

namespace {

// Builds the smallest report the tests need and leaves the receive time unset, so that the store
// has to supply it. The device stands both in its own field and in the body, and the two must
// agree because an upgrade reads it from the body.
NewReport NewReportFor(const std::string& key, const std::string& device = "d1") {
    return {key, device, R"({"game_key":"parasol"})", R"({"device_key":")" + device + R"(","session":{"key":")" + key + "\"}}"};
}

const int64_t kDayMs = 86400000;

int64_t Today() {
    using namespace std::chrono;
    return devserver::ReportFacts::DayOf(duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count());
}

// A session report of `device` in `sample` that arrived `daysAgo` days ago, with its games
// ("2W": level 2 won, "3L": level 3 lost, "4A": level 4 left unfinished) and `interstitials` shown, each earning 0.01.
NewReport Played(const std::string& key, const std::string& device, const std::string& sample, int daysAgo,
                 const std::vector<std::string>& games, int interstitials = 0) {
    // The last letter of a game is its result and what stands before it is the level, so "12L"
    // gives level 12 with status LOSE. A letter other than W or L gives START, a game begun and
    // not finished.
    std::string list, ads;
    for (const std::string& game : games)
        list += std::string(list.empty() ? "" : ",") + R"({"level":)" + game.substr(0, game.size() - 1) +
                R"(,"score":0.0,"status":")" + (game.back() == 'W' ? "WIN" : game.back() == 'L' ? "LOSE" : "START") +
                R"(","playtime":1000})";
    // Adds one entry per interstitial, so the list agrees with the interstitial_show count written
    // into the events: 2 shown make two entries and a revenue of 0.02.
    for (int i = 0; i < interstitials; ++i) ads += std::string(ads.empty() ? "" : ",") + R"({"revenue":0.01})";
    NewReport report{key, device, "{}",
                     R"({"device_key":")" + device + R"(","game_ab_testing":")" + sample + R"(","session":{"key":")" + key +
                         R"(","events":{"interstitial_show":)" + std::to_string(interstitials) + R"(},"games":[)" + list +
                         R"(],"ads_interstitial":[)" + ads + R"(],"ads_rewarded":[],"ads_banner":[]}})"};
    // Arrival is set to 01:00 UTC of the chosen day. With the empty query there is no other time
    // to go by, so this alone decides the day the report counts for.
    report.receivedMs = (Today() - daysAgo) * kDayMs + 3600000;
    return report;
}

// The same tests on a SQLite file and on a database of the private PostgreSQL cluster.
class ReportStoreTest : public devserver_testing::StoreKindTest {
protected:
    std::unique_ptr<ReportStore> Open() { return OpenStore(); }

    // Runs `sql` on the database behind the store's back.
    void Raw(const std::string& sql) {
        // The pointer is set only when the test runs on PostgreSQL; otherwise the database is a
        // file, opened here on a connection of its own.
        if (postgres) {
            devserver::PostgresResult result = postgres->Exec(sql);
            ASSERT_TRUE(result.ok()) << result.error();
            return;
        }
        sqlite3* handle = nullptr;
        ASSERT_EQ(sqlite3_open(db.c_str(), &handle), SQLITE_OK);
        char* error = nullptr;
        EXPECT_EQ(sqlite3_exec(handle, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
        // SQLite allocates the message itself, so it has to be freed by SQLite; freeing null when
        // there was no error does nothing.
        sqlite3_free(error);
        sqlite3_close(handle);
    }

    // The first value `sql` answers, as text.
    std::string Scalar(const std::string& sql) {
        if (postgres) {
            devserver::PostgresResult result = postgres->Exec(sql);
            EXPECT_TRUE(result.ok()) << result.error();
            return result.ok() && result.rows() > 0 ? result.Text(0, 0) : "";
        }
        sqlite3* handle = nullptr;
        sqlite3_open(db.c_str(), &handle);
        std::string value;
        // SQLite calls the lambda for a row with its values as C strings, where a null pointer
        // stands for SQL NULL; that becomes empty text. Returning 0 lets the query run on, as
        // another value would abort it.
        sqlite3_exec(
            handle, sql.c_str(),
            [](void* out, int, char** values, char**) {
                *static_cast<std::string*>(out) = values[0] ? values[0] : "";
                return 0;
            },
            &value, nullptr);
        sqlite3_close(handle);
        return value;
    }

};

}  // namespace

TEST_P(ReportStoreTest, EachKeyIsStoredOnceAndEveryDeliveryOfItIsCounted) {
    auto store = Open();
    ASSERT_TRUE(store);
    // The batches run in order on one store, and `added` is what each position must answer. The
    // second "a" of the first batch is already a duplicate, though its first copy is in the same
    // transaction.
    struct Batch {
        std::vector<std::string> keys;
        std::vector<bool> added;
    } batches[] = {
        {{"a", "b", "a"}, {true, true, false}},  // a key twice in one batch
        {{"b", "c"}, {false, true}},             // a key of an earlier batch
        {{"c"}, {false}},
    };
    for (const Batch& batch : batches) {
        std::vector<NewReport> reports;
        for (const std::string& key : batch.keys) reports.push_back(NewReportFor(key, "dev-" + key));
        std::vector<bool> added;
        ASSERT_EQ(store->AddReports(reports, added), "");
        EXPECT_EQ(added, batch.added) << batch.keys[0];
    }
    std::vector<StoredReport> reports = store->Reports();
    ASSERT_EQ(reports.size(), 3u);
    EXPECT_EQ(store->ReportCount(), 3);
    std::vector<std::pair<std::string, int>> seen;
    for (const StoredReport& report : reports) seen.emplace_back(report.key, report.deliveries);
    // Over the three batches a, b and c are delivered twice each, and they come back in the order
    // they were first stored.
    EXPECT_EQ(seen, (std::vector<std::pair<std::string, int>>{{"a", 2}, {"b", 2}, {"c", 2}}));
    EXPECT_EQ(reports[0].body, NewReportFor("a", "dev-a").body);
    EXPECT_EQ(reports[0].query, R"({"game_key":"parasol"})");
    // NewReportFor gives no receive time, so a present-day value here shows that the store filled
    // it in.
    EXPECT_GT(reports[0].receivedMs, 1700000000000);

    store->CountAdAction("umbrella-rush", "click");
    store->CountAdAction("umbrella-rush", "click");
    store->CountAdAction("lever-lab", "display");
    EXPECT_EQ(store->AdActions()["umbrella-rush"]["click"], 2);
    EXPECT_EQ(store->AdActions()["lever-lab"]["display"], 1);

    // Closes the store first, so that the count below comes from the database and not from
    // anything held in memory.
    store.reset();
    EXPECT_EQ(Open()->ReportCount(), 3);  // kept across a restart
}

TEST_P(ReportStoreTest, StoresOnOneDatabaseKeepOneReportPerKeyWhoeverWritesIt) {
    // Two stores are two backend processes; each writes from several threads, every key many times.
    std::unique_ptr<ReportStore> stores[] = {Open(), Open()};
    ASSERT_TRUE(stores[0] && stores[1]);
    // Each writer sends all 150 keys in 6 batches of 25. With 6 writers that makes 900 deliveries:
    // 150 of them new and 6 for each key.
    const int keys = 150, writers = 6, batch = 25;
    std::atomic<int> added{0}, failures{0};
    std::vector<std::thread> threads;
    for (int w = 0; w < writers; ++w) {
        threads.emplace_back([&, w] {
            std::vector<int> order(keys);
            for (int k = 0; k < keys; ++k) order[static_cast<size_t>(k)] = k;
            // Each writer has its own order, so batches that overlap in time touch the same keys
            // in different sequences, which is where row locks could block each other in a circle.
            // The seed is the writer's number, so the orders are the same on each run.
            std::shuffle(order.begin(), order.end(), std::mt19937(static_cast<unsigned>(w)));
            for (size_t start = 0; start < order.size(); start += batch) {
                std::vector<NewReport> reports;
                for (size_t i = start; i < std::min(order.size(), start + batch); ++i)
                    reports.push_back(NewReportFor("key-" + std::to_string(order[i])));
                std::vector<bool> fresh;
                // Even writers use the first store and odd ones the second, so keys collide both
                // between threads of one store and between the two stores. Failures are only
                // counted here and checked after the join.
                if (!stores[w % 2]->AddReports(reports, fresh).empty()) ++failures;
                added += static_cast<int>(std::count(fresh.begin(), fresh.end(), true));
            }
        });
    }
    // The counters and the table are final only once the last writer has ended.
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(added, keys);  // each key was new to exactly one writer
    std::vector<StoredReport> reports = stores[0]->Reports();
    ASSERT_EQ(reports.size(), static_cast<size_t>(keys));
    // A delivery lost to a race between two writers would show here as a count below 6, even if
    // the number of keys were right.
    for (const StoredReport& report : reports) EXPECT_EQ(report.deliveries, writers) << report.key;
}

TEST_P(ReportStoreTest, ADatabaseFromBeforeTheVersionTableIsBroughtUpToDateWithItsReports) {
    // Builds the tables with the first schema step alone, which leaves no record of a version;
    // opening the store must recognise this state and run the later steps.
    Raw(StoreSchema::Step(1, GetParam() == devserver_testing::StoreKind::Sqlite ? StoreSchema::Dialect::Sqlite : StoreSchema::Dialect::Postgres));
    // The row starts with 3 deliveries and names its device only inside the body, so the upgrade
    // has to keep the count and read the device out of the JSON.
    Raw(R"(INSERT INTO reports (session_key, received_ms, query, body, deliveries) VALUES)"
        R"( ('old', 1700000000000, '{}', '{"device_key":"phone-7","session":{"key":"old"}}', 3);)");
    auto store = Open();
    ASSERT_TRUE(store);
    std::string failure;
    EXPECT_TRUE(store->AddReport(NewReportFor("new"), failure)) << failure;
    // The upgraded row must still be known by its key: this is its fourth delivery and not a new
    // report.
    EXPECT_FALSE(store->AddReport(NewReportFor("old"), failure)) << failure;
    std::vector<StoredReport> reports = store->Reports();
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0].key, "old");
    EXPECT_EQ(reports[0].deliveries, 4);
    // The version is recorded, and the device of the old report filled in from its body.
    EXPECT_EQ(Scalar("SELECT version FROM schema_version;"), std::to_string(StoreSchema::kVersion));
    EXPECT_EQ(Scalar("SELECT device_key FROM reports WHERE session_key = 'old';"), "phone-7");
    EXPECT_EQ(Scalar("SELECT device_key FROM reports WHERE session_key = 'new';"), "d1");
    store.reset();
    auto reopened = Open();  // already up to date: opens as it is
    ASSERT_TRUE(reopened);
    EXPECT_EQ(reopened->ReportCount(), 2);
}

// Three players: a plays on its install day and the day after, b on its install day and a week
// later, c installed two days ago and played once. A second delivery counts nothing again, and
// reports stored by separate batches count as one store.
TEST_P(ReportStoreTest, TheAnalysesCountEachNewReportOnceAtIntake) {
    auto store = Open();
    ASSERT_TRUE(store);
    std::vector<bool> added;
    ASSERT_EQ(store->AddReports({Played("a1", "a", "1-control", 10, {"1W", "2L"}, 2),
                                 Played("b1", "b", "1-fast", 10, {"1L", "1W"})},
                                added),
              "");
    // a1 comes again in a batch with two new reports, so the duplicate has to be left out of the
    // figures without holding back its neighbours.
    ASSERT_EQ(store->AddReports({Played("a1", "a", "1-control", 10, {"1W", "2L"}, 2),
                                 Played("a2", "a", "1-control", 9, {"2W", "3L"}), Played("b2", "b", "1-fast", 3, {"2L"})},
                                added),
              "");
    std::string failure;
    store->AddReport(Played("c1", "c", "1-fast", 2, {"1L"}), failure);
    ASSERT_EQ(failure, "");

    std::string error;
    Analyses figures = Analyses::ReadFrom(*store, error);
    ASSERT_EQ(error, "");
    struct LevelRow {
        int64_t level, players, attempts, wins, losses, stops;
    };
    std::vector<LevelRow> levels;
    for (const Analyses::Level& l : figures.levels) levels.push_back({l.level, l.players, l.attempts, l.wins, l.losses, l.stops});
    // Level 1 was played by a (won), b (lost, then won) and c (lost): 3 players, 4 attempts, 2
    // wins, 2 losses, and c stops there. On level 2 a loses, then wins, and b loses and stops.
    // Level 3 has only a's loss, which is a stop as well.
    std::vector<LevelRow> expected{{1, 3, 4, 2, 2, 1}, {2, 2, 3, 1, 2, 1}, {3, 1, 1, 0, 1, 1}};
    ASSERT_EQ(levels.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(levels[i].level, expected[i].level);
        EXPECT_EQ(levels[i].players, expected[i].players) << "level " << expected[i].level;
        EXPECT_EQ(levels[i].attempts, expected[i].attempts) << "level " << expected[i].level;
        EXPECT_EQ(levels[i].wins, expected[i].wins) << "level " << expected[i].level;
        EXPECT_EQ(levels[i].losses, expected[i].losses) << "level " << expected[i].level;
        EXPECT_EQ(levels[i].stops, expected[i].stops) << "level " << expected[i].level;
    }

    ASSERT_EQ(figures.cohorts.size(), 2u);
    const Analyses::Cohort& early = figures.cohorts[0];
    EXPECT_EQ(early.installDay, Today() - 10);
    EXPECT_EQ(early.players, 2);
    // Of the two installed ten days ago, a came back after one day and b after seven (ten days ago
    // to three days ago). The third window is longer than ten days, so it is not yet due.
    EXPECT_EQ(early.returned, (std::array<int64_t, 3>{1, 1, 0}));
    EXPECT_EQ(early.due, (std::array<bool, 3>{true, true, false}));
    EXPECT_EQ(figures.cohorts[1].players, 1);
    // c installed two days ago, so its day 1 was yesterday and is over, though c did not come
    // back.
    EXPECT_EQ(figures.cohorts[1].due, (std::array<bool, 3>{true, false, false}));

    ASSERT_EQ(figures.samples.size(), 2u);
    // Samples come sorted by name, which puts "1-control" before "1-fast".
    const Analyses::Sample& control = figures.samples[0];
    const Analyses::Sample& fast = figures.samples[1];
    EXPECT_EQ(control.name, "1-control");
    EXPECT_EQ(control.players, 1);
    EXPECT_DOUBLE_EQ(control.sessions.value, 2);
    EXPECT_DOUBLE_EQ(control.ads.value, 2);
    // The revenue is a sum of 0.01 steps in floating point, so it is compared with a tolerance and
    // not bit for bit.
    EXPECT_NEAR(control.revenue.value, 0.02, 1e-12);
    EXPECT_DOUBLE_EQ(control.retention[0].value, 1);
    EXPECT_EQ(fast.name, "1-fast");
    EXPECT_EQ(fast.players, 2);
    // Sessions 2 and 1: a mean of 1.5, of too few players for an interval.
    EXPECT_DOUBLE_EQ(fast.sessions.value, 1.5);
    EXPECT_FALSE(fast.sessions.interval);
    // Day 1: neither b nor c came back; day 7: only b's week has passed, and b came back.
    EXPECT_EQ(fast.retention[0].of, 2);
    EXPECT_DOUBLE_EQ(fast.retention[0].value, 0);
    // With no returns out of two players the interval must still reach above 0, as so few players
    // cannot show that nobody returns.
    EXPECT_GT(fast.retention[0].high, 0);
    EXPECT_EQ(fast.retention[1].of, 1);
    EXPECT_DOUBLE_EQ(fast.retention[1].value, 1);
    EXPECT_EQ(fast.retention[2].of, 0);

    // Reports arrived on four days: 10, 9, 3 and 2 days ago. The first holds a1 and b1, with two
    // games each and one win each.
    ASSERT_EQ(figures.days.size(), 4u);
    EXPECT_EQ(figures.days[0].sessions, 2);
    EXPECT_EQ(figures.days[0].games, 4);
    EXPECT_EQ(figures.days[0].wins, 2);
    // The ad figures are kept by day and format, so the total for interstitials has to be summed
    // over the rows.
    int64_t interstitialsShown = 0;
    double revenue = 0;
    for (const Analyses::DayAds& day : figures.dayAds)
        if (day.format == "interstitial") interstitialsShown += day.shown, revenue += day.revenue;
    EXPECT_EQ(interstitialsShown, 2);
    EXPECT_NEAR(revenue, 0.02, 1e-12);

    // A store opened again reads the same figures; so does one counted afresh from its reports.
    std::string before = figures.Json();
    store.reset();
    // Setting the version back makes the next opening run the steps after version 2 again. The
    // tables those steps create are dropped below, so the figures can only come from counting the
    // stored reports anew.
    Raw("UPDATE schema_version SET version = 2;");
    Raw("DROP TABLE devices; DROP TABLE device_days; DROP TABLE device_levels; DROP TABLE level_totals;"
        "DROP TABLE day_totals; DROP TABLE day_ads; DROP TABLE cohorts; DROP TABLE sample_totals; DROP TABLE config;"
        "DROP TABLE device_windows; DROP TABLE window_totals; DROP TABLE segment_days; DROP TABLE segment_ads;"
        "DROP TABLE segment_cohorts;");
    if (postgres)  // the reports as version 2 kept them: one table, not one per day
        Raw("CREATE TABLE flat AS SELECT * FROM reports; DROP TABLE reports; DROP TABLE report_keys; DROP TABLE raw_days;"
            "ALTER TABLE flat RENAME TO reports; CREATE INDEX reports_by_device ON reports (device_key);"
            "CREATE INDEX reports_by_time ON reports (received_ms);");
    auto rebuilt = Open();
    ASSERT_TRUE(rebuilt);
    // The whole JSON text is compared, so counting at intake and counting afresh must agree in
    // each figure and also in order and form.
    EXPECT_EQ(Analyses::ReadFrom(*rebuilt, error).Json(), before);
}

TEST_P(ReportStoreTest, ACohortsReturnDayCountsOnceThatDayIsOver) {
    auto store = Open();
    ASSERT_TRUE(store);
    std::vector<bool> added;
    // Yesterday's players, one back today: today is their day 1, still in progress. The players
    // of two days ago had their day 1 yesterday, and it is over.
    ASSERT_EQ(store->AddReports({Played("y1", "y", "1-control", 1, {}), Played("y2", "y", "1-control", 0, {}),
                                 Played("z1", "z", "1-control", 1, {}), Played("w1", "w", "1-control", 2, {}),
                                 Played("w2", "w", "1-control", 1, {})},
                                added),
              "");
    std::string error;
    Analyses figures = Analyses::ReadFrom(*store, error);
    ASSERT_EQ(figures.cohorts.size(), 2u);
    // The cohort of two days ago comes first. Its day 1 was yesterday and is over; its later
    // windows are still ahead.
    EXPECT_EQ(figures.cohorts[0].due, (std::array<bool, 3>{true, false, false}));
    EXPECT_EQ(figures.cohorts[1].installDay, Today() - 1);
    EXPECT_EQ(figures.cohorts[1].due, (std::array<bool, 3>{false, false, false}));
    // A window that is not due is written as null, not as 0, so that it cannot be read as nobody
    // having returned.
    EXPECT_TRUE(nlohmann::json::parse(figures.Json())["retention"][1]["day1"].is_null());
    ASSERT_EQ(figures.samples.size(), 1u);
    EXPECT_EQ(figures.samples[0].retention[0].of, 1);  // w alone
    EXPECT_EQ(figures.samples[0].retention[0].hits, 1);
}

// Equal JSON, numbers to 1e-9.
void ExpectSameFigures(const nlohmann::json& expected, const nlohmann::json& actual, const std::string& where = "") {
    // Comes before the type check because JSON tells whole numbers from fractions: 0 and 0.0 have
    // different types but are the same figure.
    if (expected.is_number() && actual.is_number()) {
        EXPECT_NEAR(expected.get<double>(), actual.get<double>(), 1e-9) << where;
        return;
    }
    // A fatal check leaves only this call of the recursion, so the caller goes on and differences
    // in the other branches are reported too.
    ASSERT_EQ(expected.type(), actual.type()) << where << ": " << expected << " against " << actual;
    if (expected.is_object()) {
        // Equal sizes together with each expected name being found mean that the two objects have
        // the same names, so one loop over `expected` is enough.
        ASSERT_EQ(expected.size(), actual.size()) << where << ": " << expected << " against " << actual;
        for (const auto& [name, value] : expected.items()) {
            ASSERT_TRUE(actual.contains(name)) << where << "." << name;
            // The path grows with the recursion, as in ".funnel[0].stops", and so names the figure
            // that differs.
            ExpectSameFigures(value, actual[name], where + "." + name);
        }
    } else if (expected.is_array()) {
        ASSERT_EQ(expected.size(), actual.size()) << where << ": " << expected << " against " << actual;
        for (size_t i = 0; i < expected.size(); ++i)
            ExpectSameFigures(expected[i], actual[i], where + "[" + std::to_string(i) + "]");
    } else {
        EXPECT_EQ(expected, actual) << where;
    }
}

TEST_P(ReportStoreTest, ForgettingADeviceRemovesItsReportsAndEveryFigureDrawnFromThem) {
    std::vector<NewReport> others{Played("b1", "b", "1-fast", 10, {"1W", "2L"}, 3), Played("b2", "b", "1-fast", 9, {"2W"}),
                                  Played("c1", "c", "1-control", 10, {"1L"}, 1)};
    // Only a reaches level 4, and a shares days, levels and the sample "1-control" with the
    // others. Forgetting it must therefore both remove whole rows and lower rows that stay.
    std::vector<NewReport> forgotten{Played("a1", "a", "1-control", 10, {"1W", "2W", "3L"}, 5),
                                     Played("a2", "a", "1-control", 9, {"3W"}, 2), Played("a3", "a", "1-control", 2, {"4L"})};
    auto store = Open();
    ASSERT_TRUE(store);
    std::vector<bool> added;
    // The two batches mix a's reports with the others', so its figures cannot be undone by taking
    // back a whole batch.
    ASSERT_EQ(store->AddReports({forgotten[0], others[0], others[1]}, added), "");
    ASSERT_EQ(store->AddReports({forgotten[1], forgotten[2], others[2]}, added), "");
    int64_t removed = 0;
    ASSERT_EQ(store->ForgetDevice("a", removed), "");
    EXPECT_EQ(removed, 3);
    EXPECT_EQ(store->ReportCount(), 3);
    std::string error;
    std::string after = Analyses::ReadFrom(*store, error).Json();
    // Level 4 had no other player, so its row has to vanish and not remain with zeros.
    EXPECT_EQ(after.find("\"level\":4"), std::string::npos);
    // The filtered figures too: days, networks, the triangle and the curve.
    auto breakdown = [&](ReportStore& of) {
        devserver::Breakdown figures = devserver::Breakdown::ReadFrom(of, {}, error);
        // Gathers the figures into one JSON value so that ExpectSameFigures can compare them. A
        // list comes into being with its first push_back, so a figure without rows has no name
        // here, and the size check notices if only one side has it.
        nlohmann::json all = nlohmann::json::object();
        for (const auto& d : figures.days)
            all["days"].push_back({d.day, d.installs, d.players, d.sessions, d.games, d.wins, d.revenue, d.impressions});
        for (const auto& n : figures.networks) all["networks"].push_back({n.format, n.network, n.impressions, n.revenue});
        for (const auto& c : figures.cohorts) all["cohorts"].push_back({c.installDay, c.players, c.returned, c.revenue});
        all["value"] = figures.lifetimeValue;
        return all;
    };
    nlohmann::json afterBreakdown = breakdown(*store);
    // Forgetting a device the store no longer knows is no error, and `removed` is set back from 3
    // to 0.
    EXPECT_EQ(store->ForgetDevice("a", removed), "");
    EXPECT_EQ(removed, 0);

    // The same figures as a store that never had the device (sums taken apart may differ from
    // sums never made in the last bits of a double).
    store.reset();
    // Runs the fixture's own teardown and setup to get an empty database within the same test. The
    // store is closed before that, and the figures to compare are already held in `after` and
    // `afterBreakdown`.
    TearDown();
    SetUp();
    auto fresh = Open();
    ASSERT_TRUE(fresh);
    ASSERT_EQ(fresh->AddReports(others, added), "");
    ExpectSameFigures(nlohmann::json::parse(Analyses::ReadFrom(*fresh, error).Json()), nlohmann::json::parse(after));
    ExpectSameFigures(breakdown(*fresh), afterBreakdown);
}

TEST_P(ReportStoreTest, ReportsAreDatedWhenTheyWereMadeWithinSaneBounds) {
    auto store = Open();
    ASSERT_TRUE(store);
    // Arrived today at 01:00 UTC; `made` is Unix seconds as the game sends it, 0: none.
    auto made = [](const std::string& key, const std::string& device, int64_t madeMs, int interstitials = 0) {
        NewReport report = Played(key, device, "", 0, {"1W"}, interstitials);
        // The time goes into the query as a string of whole seconds, so the milliseconds are
        // divided by 1000 first. Without one the query stays "{}".
        if (madeMs) report.queryJson = R"({"made_at":")" + std::to_string(madeMs / 1000) + "\"}";
        return report;
    };
    // `arrival` is the same 01:00 UTC that Played sets for a report of zero days ago, so the
    // offsets below are measured from the actual receive time.
    int64_t today = Today() * kDayMs, arrival = today + 3600000;
    std::vector<bool> added;
    // Only "backlog" and "now" carry times to be believed. "future" claims to be made an hour
    // after it arrived and "ancient" 400 days before, so both are dated by their arrival, as is
    // "none".
    ASSERT_EQ(store->AddReports({made("backlog", "a", today - 3 * kDayMs + 60000, 2), made("now", "a", arrival),
                                 made("future", "b", arrival + 3600000), made("none", "c", 0),
                                 made("ancient", "d", arrival - 400 * kDayMs)},
                                added),
              "");
    // Made before the device's install as the store knows it: a clock to doubt.
    ASSERT_EQ(store->AddReports({made("before", "a", today - 5 * kDayMs)}, added), "");
    std::string error;
    Analyses figures = Analyses::ReadFrom(*store, error);
    ASSERT_EQ(error, "");
    ASSERT_FALSE(figures.cohorts.empty());
    // Had "before" been believed, a's install would have moved to five days ago.
    EXPECT_EQ(figures.cohorts[0].installDay, Today() - 3);  // a's install moved by no backlog
    EXPECT_EQ(figures.cohorts[0].players, 1);
    ASSERT_EQ(figures.days.size(), 2u);
    EXPECT_EQ(figures.days[0].day, Today() - 3);
    EXPECT_EQ(figures.days[0].sessions, 1);
    // Today holds now, future, none, ancient and before; the backlog report alone counts for three
    // days ago.
    EXPECT_EQ(figures.days[1].sessions, 5);
    EXPECT_EQ(figures.days[1].arrivalDated, 3);  // future, ancient, before; a report without a time is not counted
    double revenueThen = 0;
    for (const Analyses::DayAds& ads : figures.dayAds)
        if (ads.day == Today() - 3) revenueThen += ads.revenue;
    // The two interstitials of the backlog report earn on the day they were shown, not on the day
    // the report arrived.
    EXPECT_NEAR(revenueThen, 0.02, 1e-12);

}

TEST_P(ReportStoreTest, DaysFollowTheStoresTimeZoneAndAStoreCountedInAnotherIsCountedAfresh) {
    auto store = Open();
    ASSERT_TRUE(store);
    int64_t today = Today() * kDayMs;
    // Made at 23:00 UTC yesterday and at 01:00 UTC today: both are today in UTC+02:00.
    NewReport late = Played("late", "e", "", 0, {"1W"}), early = Played("early", "f", "", 0, {"1L"});
    // Both reports arrived today, so only the made_at times can set them on different days.
    late.queryJson = R"({"made_at":")" + std::to_string((today - 3600000) / 1000) + "\"}";
    early.queryJson = R"({"made_at":")" + std::to_string((today + 3600000) / 1000) + "\"}";
    std::vector<bool> added;
    ASSERT_EQ(store->AddReports({late, early}, added), "");
    std::string error;
    std::string utc = Analyses::ReadFrom(*store, error).Json();
    // In UTC the two fall on either side of midnight, which makes two days.
    EXPECT_EQ(Analyses::ReadFrom(*store, error).days.size(), 2u);
    // The offset is in minutes, so 120 is UTC+02:00: 23:00 UTC becomes 01:00 and 01:00 becomes
    // 03:00 of the same day. The reports already stored have to be counted again, not only those
    // to come.
    ASSERT_EQ(store->UseTimeZone(devserver::TimeZone{120}), "");
    Analyses figures = Analyses::ReadFrom(*store, error);
    ASSERT_EQ(figures.days.size(), 1u);
    EXPECT_EQ(figures.days[0].day, Today());
    EXPECT_EQ(figures.days[0].sessions, 2);
    store.reset();
    auto again = Open();
    // The default zone is UTC. Going back to it on a reopened store must give the very text of the
    // first reading, so nothing was lost by counting twice.
    ASSERT_EQ(again->UseTimeZone(devserver::TimeZone{}), "");
    EXPECT_EQ(Analyses::ReadFrom(*again, error).Json(), utc);
}

TEST_P(ReportStoreTest, TheFunnelCountsWinsOverFinishedAttemptsAndPlayersWhoStopAtALevelTheyNeverWon) {
    auto store = Open();
    ASSERT_TRUE(store);
    std::vector<bool> added;
    // a wins 1 and 2 and has not started 3: no stop. b wins 1, loses 2 twice: stops at 2.
    // c leaves 1 unfinished, then loses it: stops at 1. d wins 1 after leaving it once.
    ASSERT_EQ(store->AddReports({Played("a1", "a", "", 1, {"1W", "2W"}), Played("b1", "b", "", 1, {"1W", "2L", "2L"}),
                                 Played("c1", "c", "", 1, {"1A", "1L"}), Played("d1", "d", "", 1, {"1A", "1W"})},
                                added),
              "");
    std::string error;
    nlohmann::json funnel = nlohmann::json::parse(Analyses::ReadFrom(*store, error).Json())["funnel"];
    // Nobody started level 3, so it has no row, although a has won level 2.
    ASSERT_EQ(funnel.size(), 2u);
    nlohmann::json one = funnel[0], two = funnel[1];
    EXPECT_EQ(one["players"], 4);
    // One attempt each by a and b and two each by c and d make 6. The two left unfinished, one of
    // c's and one of d's, stay out of the win rate, which is 3 wins out of 4 finished.
    EXPECT_EQ(one["attempts"], 6);
    EXPECT_EQ(one["abandoned"], 2);
    EXPECT_DOUBLE_EQ(one["win_rate"].get<double>(), 3.0 / 4.0);  // of the finished attempts
    EXPECT_DOUBLE_EQ(one["abandon_rate"].get<double>(), 2.0 / 6.0);
    EXPECT_EQ(one["stops"], 1);
    // The first level has no level before it from which players could have come.
    EXPECT_TRUE(one["conversion"].is_null());
    EXPECT_EQ(two["players"], 2);
    EXPECT_EQ(two["stops"], 1);
    EXPECT_DOUBLE_EQ(two["win_rate"].get<double>(), 1.0 / 3.0);
    // Of the 4 players of level 1, 2 went on to level 2.
    EXPECT_DOUBLE_EQ(two["conversion"].get<double>(), 0.5);
    EXPECT_DOUBLE_EQ(two["drop_off"].get<double>(), 0.5);
}

TEST_P(ReportStoreTest, TheConfigurationKeepsEachFieldAsSetUntilItIsTakenBack) {
    auto store = Open();
    ASSERT_TRUE(store);
    std::string error;
    EXPECT_EQ(store->Config(error), "{}");
    // The values are JSON texts, so a number, a list and a boolean keep their types in the
    // combined object.
    EXPECT_EQ(store->ChangeConfig({{"InterstitialInterval", "30"}, {"ABSamples", R"(["fast","slow"])"}}), "");
    EXPECT_EQ(store->ChangeConfig({{"InterstitialInterval", "45.5"}, {"RateBoxShow", "true"}}), "");
    // The second change replaced the interval and added a field but left ABSamples alone: a change
    // touches only the fields it names. The names come out in alphabetical order.
    EXPECT_EQ(store->Config(error), R"({"ABSamples":["fast","slow"],"InterstitialInterval":45.5,"RateBoxShow":true})");
    // The JSON text null removes a field, so the name is gone from the object below instead of
    // standing there with a null value.
    EXPECT_EQ(store->ChangeConfig({{"ABSamples", "null"}}), "");
    store.reset();
    auto reopened = Open();
    ASSERT_TRUE(reopened);
    EXPECT_EQ(reopened->Config(error), R"({"InterstitialInterval":45.5,"RateBoxShow":true})");
    EXPECT_EQ(error, "");
}

TEST_P(ReportStoreTest, ANewerSchemaIsRefusedAndSaysWhichVersions) {
    // Opening once creates the current schema; this store is a temporary and is closed at the end
    // of the statement, before the version is changed behind it.
    ASSERT_TRUE(Open());
    Raw("UPDATE schema_version SET version = 99;");
    std::string error;
    EXPECT_EQ(ReportStore::Open(db, error), nullptr);
    // On PostgreSQL the database text is a connection string that may hold a password, so the
    // message shows it redacted; a file path is shown as it is.
    std::string shown = GetParam() == devserver_testing::StoreKind::Sqlite ? db : devserver::PostgresReportStore::Redacted(db);
    EXPECT_EQ(error, shown + " has schema version 99, newer than this devserver knows (" +
                         std::to_string(StoreSchema::kVersion) + "); run a newer devserver on it");
}

// Tests written with TEST_P have no parameters of their own; this supplies the two kinds of store
// and so runs each test above once on each.
PARASOL_ON_BOTH_STORES(ReportStoreTest);

// A store is chosen from the text alone, without opening anything. The cases pair the forms
// PostgreSQL takes, a URL or key=value words, with file names that look like them.
TEST(ReportStoreChoice, TheDatabaseTextChoosesTheStore) {
    struct Case {
        const char* db;
        bool postgres;
    } cases[] = {
        {"postgresql://parasol@db.internal:5432/reports", true},
        {"postgres://parasol@localhost/reports", true},
        {"host=/tmp/socket port=5432 dbname=parasol user=postgres", true},
        {"dbname=parasol", true},
        {"devserver.db", false},
        {"/var/lib/parasol/reports.db", false},
        {"build/a=b.db", false},  // an = in a file name does not make it a connection string
        {"colour=blue", false},   // nor does a key libpq does not know
    };
    for (const Case& c : cases) EXPECT_EQ(ReportStore::IsPostgres(c.db), c.postgres) << c.db;
}

TEST(ReportStoreChoice, PasswordsAreNeverShown) {
    // The password can stand in a URL before the host, in a URL's query, or as a key=value word.
    // The value may be quoted, have spaces around the equals sign, hold an escaped space, or end
    // at a tab; stopping at the first blank would leave the rest of it in view.
    struct Case {
        const char* conninfo;
        const char* shown;
    } cases[] = {
        {"postgresql://parasol:s3cret@db:5432/reports", "postgresql://parasol:***@db:5432/reports"},
        {"postgresql://parasol@db/reports?password=s3cret&sslmode=require",
         "postgresql://parasol@db/reports?password=***&sslmode=require"},
        {"host=db password=s3cret dbname=reports", "host=db password=*** dbname=reports"},
        {"host=db password = 's3 cret' dbname=reports", "host=db password = *** dbname=reports"},
        {"host=db dbname=reports", "host=db dbname=reports"},
        {"host=db password=s3cret\\ pw dbname=reports", "host=db password=*** dbname=reports"},
        {"host=db\tpassword=s3cret\tdbname=reports", "host=db\tpassword=***\tdbname=reports"},
    };
    for (const Case& c : cases) EXPECT_EQ(devserver::PostgresReportStore::Redacted(c.conninfo), c.shown) << c.conninfo;

    std::string error;
    // The socket directory does not exist, so connecting fails without a server being involved.
    EXPECT_EQ(ReportStore::Open("host=/nonexistent port=1 dbname=x user=u password=s3cret", error), nullptr);
    // Searching backwards from position 0 can match only at the start, so this asks whether the
    // message begins with the text. What follows it comes from the failed connection and is not
    // fixed here.
    EXPECT_EQ(error.rfind("cannot connect to PostgreSQL at host=/nonexistent port=1 dbname=x user=u password=***: ", 0), 0u)
        << error;
    // Looks at the whole message, as the password could also come in through the part after the
    // prefix.
    EXPECT_EQ(error.find("s3cret"), std::string::npos);
}

TEST(ReportStoreChoice, ANewSqliteFileIsTheOwnersAlone) {
    std::string pattern = (std::filesystem::temp_directory_path() / "parasol-store-XXXXXX").string();
    std::string dir = ::mkdtemp(pattern.data());
    std::string error;
    auto store = ReportStore::Open(dir + "/devserver.db", error);
    ASSERT_TRUE(store) << error;
    std::string failure;
    ASSERT_TRUE(store->AddReport(NewReportFor("k"), failure)) << failure;  // the log is written
    // The write-ahead log holds report contents too, so it needs the same permissions as the
    // database. It is looked at while the store is open, because SQLite normally removes it when
    // the last connection closes.
    for (const char* file : {"/devserver.db", "/devserver.db-wal"}) {
        // Keeps only the read, write and execute bits, so the comparison asks for exactly 0600.
        auto mode = std::filesystem::status(dir + file).permissions() & std::filesystem::perms::all;
        EXPECT_EQ(mode, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write) << file;
    }
    std::filesystem::remove_all(dir);
}

TEST(ReportStoreChoice, ASqliteFileOfAnotherProgramIsRefused) {
    std::string pattern = (std::filesystem::temp_directory_path() / "parasol-store-XXXXXX").string();
    std::string dir = ::mkdtemp(pattern.data());
    sqlite3* handle = nullptr;
    sqlite3_open((dir + "/other.db").c_str(), &handle);
    // One foreign table is enough to make this a valid SQLite database that belongs to something
    // else.
    sqlite3_exec(handle, "CREATE TABLE notes (text TEXT);", nullptr, nullptr, nullptr);
    sqlite3_close(handle);
    std::string error;
    // The refusal has to come before any table is created, or opening the wrong file would mix the
    // store's tables into it.
    EXPECT_EQ(ReportStore::Open(dir + "/other.db", error), nullptr);
    EXPECT_EQ(error, dir + "/other.db is not a devserver database (it holds other tables)");
    std::filesystem::remove_all(dir);
}

TEST(PostgresReportStore, AConnectionLostUnderTheStoreIsMadeAgainAndNothingIsReportedStoredThatWasNot) {
    devserver_testing::PostgresTestDatabase database;
    ASSERT_EQ(database.error(), "");
    std::string error;
    std::unique_ptr<ReportStore> store = ReportStore::Open(database.conninfo(), error);
    ASSERT_TRUE(store) << error;
    std::string failure;
    ASSERT_TRUE(store->AddReport(NewReportFor("before"), failure)) << failure;
    // The server ends every connection of the store, as a restart or a failover would.
    devserver::PostgresResult ended = database.Exec(
        "SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = current_database() AND pid <> pg_backend_pid();");
    // The query left out its own connection, so the test can still use it while the store's
    // connections are gone.
    ASSERT_TRUE(ended.ok()) << ended.error();
    bool added = store->AddReport(NewReportFor("after"), failure);
    // Both outcomes are allowed: the store may reconnect within the call, or report the loss once
    // and reconnect on the next. What must not happen is an answer of stored together with a
    // failure.
    if (!failure.empty()) {
        EXPECT_FALSE(added);  // the failed attempt said so; the client sends again
        added = store->AddReport(NewReportFor("after"), failure);
    }
    EXPECT_EQ(failure, "");
    EXPECT_TRUE(added);
    // "before" and "after" once each: the repeated attempt neither lost a report nor stored one
    // twice.
    EXPECT_EQ(store->ReportCount(), 2);
}

// Texts the checks let through are valid, but a report PostgreSQL refuses (here a device key that
// is no UTF-8) is found in its batch and refused alone: the others are stored.
TEST(PostgresReportStore, AReportTheDatabaseRefusesIsRefusedAloneAndTheRestOfItsBatchIsStored) {
    devserver_testing::PostgresTestDatabase database;
    ASSERT_EQ(database.error(), "");
    std::string error;
    std::unique_ptr<ReportStore> store = ReportStore::Open(database.conninfo(), error);
    ASSERT_TRUE(store) << error;
    std::vector<NewReport> reports;
    // The byte E9 opens a three-byte sequence in UTF-8, but the text goes on with none of the
    // bytes it needs, so PostgreSQL refuses it. It stands in the middle, with good reports on both
    // sides.
    for (int i = 0; i < 9; ++i) reports.push_back(NewReportFor("k-" + std::to_string(i), i == 4 ? "caf\xE9" : "d1"));
    std::vector<bool> added;
    std::string failure = store->AddReports(reports, added);
    // Sent straight to the store, the batch fails as a whole, and the store must recognise the
    // failure as one of content, which trying again would not cure. The batcher relies on that
    // answer to split a batch.
    EXPECT_TRUE(store->RefusesContent(failure)) << failure;
    std::vector<devserver::ReportBatcher::Outcome> outcomes(reports.size());
    {
        // The batcher ends with this block and must have answered everything by then, as the
        // outcomes are read right after it. They are declared outside because the callbacks write
        // into them until that moment.
        devserver::ReportBatcher batcher(*store);
        for (size_t i = 0; i < reports.size(); ++i)
            batcher.Add(reports[i], [&outcomes, i](const devserver::ReportBatcher::Outcome& outcome) { outcomes[i] = outcome; });
    }
    for (size_t i = 0; i < reports.size(); ++i) {
        EXPECT_EQ(outcomes[i].refused, i == 4) << i << " " << outcomes[i].failure;
        // That the other eight count as new also shows that the failed batch before had left none
        // of them behind.
        EXPECT_EQ(outcomes[i].added, i != 4) << i;
    }
    EXPECT_EQ(store->ReportCount(), 8);
}
