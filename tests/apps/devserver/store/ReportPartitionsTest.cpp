/*
 * Checks on a private PostgreSQL database how raw reports are kept in one partition per day and
 * how old days are dropped while their figures and session keys stay. Reports go in through the
 * store's own AddReport with a chosen arrival day, DropRawReportsBefore removes days, and the
 * results are read back through the store, through the analyses and through plain SQL on the
 * catalogue. The stores are locals of each test body, so they close before the fixture's database
 * goes. A last test runs on a SQLite file, where dropping days must be refused.
 */
#include "apps/devserver/store/ReportPartitions.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "apps/devserver/analyses/Analyses.h"
#include "apps/devserver/report/ReportFacts.h"
#include "apps/devserver/store/ReportStore.h"
#include "tests/apps/devserver/PostgresTestDatabase.h"

using devserver::Analyses;
using devserver::NewReport;
using devserver::ReportPartitions;
using devserver::ReportStore;

namespace {

const int64_t kMsPerDay = 86400000;

int64_t UtcToday() {
    using namespace std::chrono;
    return devserver::ReportFacts::DayOf(duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count());
}

// Dates the report by its arrival at 02:00 UTC on `day`, since its query carries no time of its
// own. The device is derived from the key, so two different keys are also two different devices.
NewReport On(int64_t day, const std::string& key) {
    NewReport report{key, "device-" + key, "{}", R"({"device_key":"device-)" + key + R"(","session":{"key":")" + key + "\"}}"};
    report.receivedMs = day * kMsPerDay + 7200000;
    return report;
}

class ReportPartitionsTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(database.error(), ""); }

    std::unique_ptr<ReportStore> Open() {
        std::string error;
        std::unique_ptr<ReportStore> store = ReportStore::Open(database.conninfo(), error);
        EXPECT_TRUE(store) << error;
        return store;
    }
    // Answers empty text both for a failed query and for one without rows; only the failed query
    // also fails the test.
    std::string Scalar(const std::string& sql) {
        devserver::PostgresResult result = database.Exec(sql);
        EXPECT_TRUE(result.ok()) << result.error();
        return result.ok() && result.rows() > 0 ? result.Text(0, 0) : "";
    }
    // Sessions the analyses count on `day`.
    static int64_t Sessions(ReportStore& store, int64_t day) {
        std::string error;
        Analyses figures = Analyses::ReadFrom(store, error);
        EXPECT_EQ(error, "");
        for (const Analyses::Day& counted : figures.days)
            if (counted.day == day) return counted.sessions;
        // A day without a row in the figures counts as zero sessions.
        return 0;
    }
    // Keeps a duplicate apart from a failure: both make AddReport return false, but only a failure
    // leaves a text, and that fails the test here.
    static bool Added(ReportStore& store, const NewReport& report) {
        std::string failure;
        bool added = store.AddReport(report, failure);
        EXPECT_EQ(failure, "") << report.key;
        return added;
    }

    devserver_testing::PostgresTestDatabase database;
};

}  // namespace

TEST_F(ReportPartitionsTest, OldDaysAreDroppedWholeAndTheirFiguresAndKeysKept) {
    auto store = Open();
    ASSERT_TRUE(store);
    int64_t today = UtcToday(), old = today - 10;
    for (const auto& [day, key] : std::vector<std::pair<int64_t, std::string>>{
             {old, "old-a"}, {old, "old-b"}, {today - 9, "nine"}, {today - 1, "yesterday"}, {today, "now"}})
        ASSERT_TRUE(Added(*store, On(day, key))) << key;
    // Five reports on four different days make four partitions, as old-a and old-b share one.
    EXPECT_EQ(Scalar("SELECT count(*) FROM pg_inherits WHERE inhparent = 'reports'::regclass"), "4");

    int dropped = 0;
    ASSERT_EQ(store->DropRawReportsBefore(today - 5, dropped), "");
    // The partitions of today - 10 and today - 9 go; those of yesterday and today hold the two
    // reports counted below.
    EXPECT_EQ(dropped, 2);
    EXPECT_EQ(Scalar("SELECT to_regclass('" + ReportPartitions::Name(old) + "') IS NULL"), "t");
    EXPECT_EQ(store->ReportCount(), 2);
    EXPECT_EQ(Sessions(*store, old), 2);  // the figures of a dropped day stay

    // A report that arrives for a dropped day counts, is not kept raw, and counts once however often it comes.
    EXPECT_TRUE(Added(*store, On(old, "late")));
    EXPECT_FALSE(Added(*store, On(old, "late")));
    EXPECT_FALSE(Added(*store, On(old, "old-a")));  // stored before its day was dropped
    // The two sessions from before the drop and "late" once make 3; the repeats of "late" and
    // "old-a" add nothing.
    EXPECT_EQ(Sessions(*store, old), 3);
    EXPECT_EQ(store->ReportCount(), 2);
    EXPECT_EQ(Scalar("SELECT deliveries FROM report_keys WHERE session_key = 'late'"), "2");

    // A kept day still counts further deliveries in its raw row.
    EXPECT_FALSE(Added(*store, On(today, "now")));
    EXPECT_EQ(Scalar("SELECT deliveries FROM reports WHERE session_key = 'now'"), "2");

    ASSERT_EQ(store->DropRawReportsBefore(today - 5, dropped), "");  // again: nothing left to drop
    EXPECT_EQ(dropped, 0);
}

// Two processes on one store: one drops a day whose partition the other made and remembers.
TEST_F(ReportPartitionsTest, AProcessThatMadeADayDroppedByAnotherStoresOnWithoutIt) {
    auto writer = Open(), sweeper = Open();
    ASSERT_TRUE(writer && sweeper);
    int64_t day = UtcToday() - 3;
    ASSERT_TRUE(Added(*writer, On(day, "first")));
    int dropped = 0;
    ASSERT_EQ(sweeper->DropRawReportsBefore(day + 1, dropped), "");
    EXPECT_EQ(dropped, 1);
    // The writer still remembers the partition it made for this day, so it has to find out that
    // the day is gone and go on counting without a raw row.
    EXPECT_TRUE(Added(*writer, On(day, "second")));
    EXPECT_TRUE(Added(*writer, On(day + 1, "kept")));
    // Only "kept" has a raw row, while the dropped day still counts both "first" and "second".
    EXPECT_EQ(writer->ReportCount(), 1);
    EXPECT_EQ(Sessions(*writer, day), 2);
}

// A dropped day is made again by nobody: the oldest day kept only moves forward.
TEST_F(ReportPartitionsTest, DroppingAnEarlierDayLaterKeepsTheLaterHorizon) {
    auto store = Open();
    ASSERT_TRUE(store);
    int64_t today = UtcToday();
    int dropped = 0;
    ASSERT_EQ(store->DropRawReportsBefore(today - 2, dropped), "");
    ASSERT_EQ(store->DropRawReportsBefore(today - 20, dropped), "");
    // Day today - 5 lies after the second limit but before the first, so storing it raw would show
    // that the limit had moved back.
    EXPECT_TRUE(Added(*store, On(today - 5, "late")));
    EXPECT_EQ(store->ReportCount(), 0);
    EXPECT_EQ(Scalar("SELECT to_regclass('" + ReportPartitions::Name(today - 5) + "') IS NULL"), "t");
}

TEST(ReportPartitionsSqliteTest, ASqliteStoreRefusesToDropDays) {
    std::string pattern = (std::filesystem::temp_directory_path() / "parasol-days-XXXXXX").string();
    std::string dir = ::mkdtemp(pattern.data());
    {
        std::string error;
        auto store = ReportStore::Open(dir + "/reports.db", error);
        ASSERT_TRUE(store) << error;
        // Starts at a value other than zero, so that the 0 expected below proves the refused call
        // set it.
        int dropped = 7;
        std::string refusal = store->DropRawReportsBefore(UtcToday(), dropped);
        EXPECT_NE(refusal.find("only a PostgreSQL store"), std::string::npos) << refusal;
        EXPECT_EQ(dropped, 0);
    }
    std::filesystem::remove_all(dir);
}
