/*
 * Checks the store of waiting reports on real files: what is added must come back oldest first
 * after a reopening, until it is delivered, refused or pushed out of a full outbox. The fixture
 * gives each test its own folder and a clock it can set, and opens outboxes on one path, so
 * closing one and opening the next stands for a new run of the app. The disk tests use a small
 * mounted disk instead, to fill it up or make it read-only. Captured log lines tell apart outcomes
 * that look alike from outside, such as a file moved aside and one left in place.
 */
#include "framework/backend/ReportOutbox.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "tests/support/SmallDisk.h"
#include "tests/support/TestWorld.h"

using namespace Varnel::Pubkit;

namespace {

class ReportOutboxTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp overwrites the six X characters in place, so the pattern has to be a writable
        // string and not a literal.
        std::string pattern = (std::filesystem::temp_directory_path() / "parasol-outbox-XXXXXX").string();
        dir = ::mkdtemp(pattern.data());
        path = dir + "/outbox.db";
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    // The clock reads the fixture's now at each call, so a test moves time by assigning to it. The
    // lambda holds the fixture's pointer, so the outbox must not outlive the test.
    std::unique_ptr<ReportOutbox> Open() {
        return std::make_unique<ReportOutbox>(path, [this] { return now; });
    }
    std::vector<std::string> Keys(ReportOutbox& outbox, size_t limit = 100, std::set<std::string> skip = {}) {
        std::vector<std::string> keys;
        for (const auto& entry : outbox.Waiting(limit, skip)) keys.push_back(entry.key);
        return keys;
    }

    testing_support::LogCapture log;
    std::string dir, path;
    int64_t now = 1'800'000'000;
};

// The outbox's files (the database, its write-ahead log and the log's index) in bytes.
uintmax_t FilesSize(const std::string& path) {
    uintmax_t total = 0;
    for (const char* suffix : {"", "-wal", "-shm"}) {
        // The overload with an error code does not throw. SQLite removes the two side files when
        // the last connection closes, so a missing one simply adds nothing.
        std::error_code missing;
        uintmax_t size = std::filesystem::file_size(path + suffix, missing);
        if (!missing) total += size;
    }
    return total;
}

}  // namespace

TEST_F(ReportOutboxTest, ReportsSurviveReopeningAndComeBackOldestFirst) {
    {
        auto outbox = Open();
        EXPECT_TRUE(outbox->persistent());
        outbox->Add("a", "http://h/v6/analytics/session", R"({"n":1})");
        outbox->Add("b", "http://h/v6/analytics/session", R"({"n":2})");
        outbox->Add("c", "http://h/v6/analytics/session", R"({"n":3})");
        outbox->Delivered("b");
    }
    // The block above closed the first outbox, so everything read from here on comes from the
    // file.
    auto outbox = Open();
    auto waiting = outbox->Waiting(10);
    ASSERT_EQ(waiting.size(), 2u);
    EXPECT_EQ(waiting[0].key, "a");
    EXPECT_EQ(waiting[0].body, R"({"n":1})");
    EXPECT_EQ(waiting[1].url, "http://h/v6/analytics/session");
    EXPECT_EQ(Keys(*outbox, 1), std::vector<std::string>{"a"});
    // The skipped key does not use up the limit's place: of "a" and "c", still waiting after "b"
    // was delivered, only "c" is left.
    EXPECT_EQ(Keys(*outbox, 10, {"a"}), std::vector<std::string>{"c"});
    // Checks the bits for other users only: mode 0640 would pass and 0644 would not.
    EXPECT_EQ(std::filesystem::status(path).permissions() & std::filesystem::perms::others_all,
              std::filesystem::perms::none);
}

// An outage of any length loses nothing: only a refusal or a full outbox drops a report, and
// every drop is counted until a report tells it.
TEST_F(ReportOutboxTest, AReportIsDroppedOnlyWhenRefusedOrOldestOfAFullOutboxAndEveryDropIsCounted) {
    auto outbox = Open();
    outbox->Add("tried", "u", "{}");
    outbox->Add("refused", "u", "{}");
    for (int i = 0; i < 1000; ++i) outbox->Failed("tried");
    // A year passes on the outbox's clock. Neither age nor the thousand failed tries may cost a
    // report its place.
    now += 365 * 24 * 3600;
    EXPECT_EQ(Keys(*outbox), (std::vector<std::string>{"tried", "refused"}));
    EXPECT_EQ(outbox->Waiting(1)[0].tries, 1000);
    EXPECT_EQ(outbox->Dropped(), 0);

    outbox->Refused("refused", "(400)");
    EXPECT_EQ(Keys(*outbox), std::vector<std::string>{"tried"});
    EXPECT_EQ(log.Count("the backend refused the report refused (400); it is dropped", engine::LogLevel::Error), 1);
    outbox->Refused("refused", "(400)");  // its answer came twice: dropped once
    // "tried" still waits, so kMaxReports more make one too many and the oldest, "tried", goes.
    for (int i = 0; i < ReportOutbox::kMaxReports; ++i) outbox->Add("n" + std::to_string(i), "u", "{}");
    EXPECT_EQ(log.Count("full; the oldest report tried is dropped"), 1);
    EXPECT_EQ(outbox->Dropped(), 2);

    // The next report tells both, and they leave the count with it.
    outbox->Add("telling", "u", R"({"reports_dropped":2})", 2);
    // Two drops were counted, the new report tells two and pushes out one: 2 - 2 + 1 = 1.
    EXPECT_EQ(outbox->Dropped(), 1);  // the report it pushed out of the full outbox
    // Closed before the path is opened again, so the count below was read from the file.
    outbox.reset();
    EXPECT_EQ(Open()->Dropped(), 1);
}

TEST_F(ReportOutboxTest, TheSameKeyIsKeptOnceAndAFullOutboxDropsTheOldest) {
    auto outbox = Open();
    outbox->Add("k", "u", "first");
    outbox->Add("k", "u", "second");
    EXPECT_EQ(outbox->Count(), 1);
    EXPECT_EQ(outbox->Waiting(1)[0].body, "second");
    // "k" is one report despite two additions, so the last of these is one over the limit: "k"
    // goes and "n0" becomes the oldest.
    for (int i = 0; i < ReportOutbox::kMaxReports; ++i) outbox->Add("n" + std::to_string(i), "u", "{}");
    EXPECT_EQ(outbox->Count(), ReportOutbox::kMaxReports);
    EXPECT_EQ(Keys(*outbox, 1), std::vector<std::string>{"n0"});
    EXPECT_EQ(log.Count("full; the oldest report k is dropped"), 1);
}

TEST_F(ReportOutboxTest, AFileThatIsNotAnOutboxIsMovedAsideAndAFreshOneIsUsed) {
    // The temporary stream closes at the end of this statement, so the whole text is in the file
    // before the outbox opens it.
    std::ofstream(path) << "this is not a database, just text that fills a page or so. " << std::string(4096, 'x');
    auto outbox = Open();
    EXPECT_TRUE(outbox->persistent());
    EXPECT_TRUE(outbox->Add("a", "u", "{}"));
    EXPECT_EQ(outbox->Count(), 1);
    EXPECT_EQ(log.Count("is unusable", engine::LogLevel::Error), 1);
    EXPECT_TRUE(std::filesystem::exists(path + ".broken-" + std::to_string(now)));
}

TEST_F(ReportOutboxTest, CopiesMovedAsideWithinOneSecondKeepEachOther) {
    // The clock stands still, so all three copies ask for the same name: the first gets it bare,
    // the next two get "-2" and "-3". Each outbox is a temporary that closes before the next round
    // overwrites the file.
    for (int i = 0; i < 3; ++i) {
        std::ofstream(path) << "not an outbox " << i << std::string(4096, 'x');
        EXPECT_TRUE(Open()->persistent());
    }
    EXPECT_TRUE(std::filesystem::exists(path + ".broken-" + std::to_string(now)));
    EXPECT_TRUE(std::filesystem::exists(path + ".broken-" + std::to_string(now) + "-2"));
    EXPECT_TRUE(std::filesystem::exists(path + ".broken-" + std::to_string(now) + "-3"));
    EXPECT_EQ(log.Count("moved to", engine::LogLevel::Error), 3);
}

TEST(ReportOutboxDisk, AFullDiskLeavesWaitingReportsInTheFileForWhenSpaceReturns) {
    testing_support::SmallDisk disk;
    if (!disk.mounted()) GTEST_SKIP() << disk.why();
    const std::string path = disk / "outbox.db";
    {
        ReportOutbox outbox(path);
        outbox.Add("first", "u", std::string(2000, 'r'));
        outbox.Add("second", "u", "{}");
    }
    disk.Fill();
    {
        testing_support::LogCapture log;
        ReportOutbox outbox(path);
        EXPECT_FALSE(outbox.persistent());
        outbox.Add("third", "u", "{}");  // this run's report waits in memory
        // Only "third" counts: the two reports in the file cannot be reached in this run, and they
        // are not lost either.
        EXPECT_EQ(outbox.Count(), 1);
        EXPECT_EQ(log.CountLevel(engine::LogLevel::Error), 1);
        EXPECT_EQ(log.Count("left as it is", engine::LogLevel::Error), 1);
    }
    // A full disk must not be mistaken for a broken file, or the good reports in it would be moved
    // out of reach.
    EXPECT_TRUE(disk.Names(".broken-").empty());
    disk.Free();
    ReportOutbox outbox(path);
    EXPECT_TRUE(outbox.persistent());
    std::vector<std::string> keys;
    for (const auto& entry : outbox.Waiting(10)) keys.push_back(entry.key);
    // "third" lived in memory only and went with its outbox.
    EXPECT_EQ(keys, (std::vector<std::string>{"first", "second"}));
}

TEST(ReportOutboxDisk, ABrokenFileInAReadOnlyFolderIsNotSaidToBeMoved) {
    testing_support::SmallDisk disk;
    if (!disk.mounted()) GTEST_SKIP() << disk.why();
    const std::string path = disk / "outbox.db";
    std::ofstream(path) << "not an outbox" << std::string(4096, 'x');
    ASSERT_TRUE(disk.MakeReadOnly());
    testing_support::LogCapture log;
    ReportOutbox outbox(path);
    EXPECT_FALSE(outbox.persistent());
    // Adding still succeeds without a usable file, because the report is held in memory.
    EXPECT_TRUE(outbox.Add("a", "u", "{}"));
    EXPECT_EQ(log.Count("moved to"), 0);
    EXPECT_EQ(log.Count("cannot be moved aside", engine::LogLevel::Error), 1);
    EXPECT_TRUE(std::filesystem::exists(path));
}

TEST_F(ReportOutboxTest, ReportsKeptAndDeliveredForALongTimeLeaveTheFilesSmall) {
    const std::string body = R"({"app":{"device_key":")" + std::string(2500, 'd') + R"("}})";
    auto outbox = Open();
    uintmax_t largest = 0;
    for (int i = 0; i < 3000; ++i) {
        std::string key = "session-" + std::to_string(i);
        outbox->Add(key, "http://h/v6/analytics/session", body);
        // Every seventh report, 429 of the 3000, also gets its row updated before it is removed.
        if (i % 7 == 0) outbox->Failed(key);  // sent again later
        outbox->Delivered(key);
        largest = std::max(largest, FilesSize(path));
    }
    // About 7.5 MB of bodies pass through in all, so staying under 393216 bytes, write-ahead log
    // included, shows that freed pages are used again.
    EXPECT_LT(largest, 384u * 1024);
    EXPECT_EQ(log.CountLevel(engine::LogLevel::Error), 0);
}

TEST_F(ReportOutboxTest, AFullOutboxGivesItsRoomBackOnceEverythingIsDelivered) {
    struct Case {
        const char* name;
        bool madeBefore;  ///< the file was made before the outbox gave freed pages back
    } cases[] = {{"a new file", false}, {"a file made before", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(path);
        if (c.madeBefore) {
            sqlite3* db = nullptr;
            ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
            // SQLite takes auto_vacuum only before the first table exists or along with a VACUUM.
            // This file sets none before its table, so the outbox has to convert it.
            ASSERT_EQ(sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA application_id=1347571522; CREATE TABLE reports ("
                                       " id INTEGER PRIMARY KEY AUTOINCREMENT, session_key TEXT NOT NULL UNIQUE,"
                                       " url TEXT NOT NULL, body TEXT NOT NULL, created INTEGER NOT NULL,"
                                       " tries INTEGER NOT NULL DEFAULT 0) STRICT;",
                                   nullptr, nullptr, nullptr),
                      SQLITE_OK);
            sqlite3_close(db);
        }
        auto outbox = Open();
        // A long time offline fills the outbox.
        for (int i = 0; i < ReportOutbox::kMaxReports; ++i)
            outbox->Add("offline-" + std::to_string(i), "u", std::string(40000, 'o'));
        EXPECT_GT(FilesSize(path), 1024u * 1024);
        auto waiting = outbox->Waiting(ReportOutbox::kMaxReports);
        // Everything but the newest is delivered. Writing i + 1 < size() keeps the bound right for
        // an empty list too, where size() - 1 would wrap around.
        for (size_t i = 0; i + 1 < waiting.size(); ++i) outbox->Delivered(waiting[i].key);
        EXPECT_GT(FilesSize(path), 40000u) << "the last report waits";
        outbox->Delivered(waiting.back().key);
        // Measured while the outbox is still open, so the shrinking cannot be owed to the clean-up
        // at closing.
        EXPECT_LT(FilesSize(path), 256u * 1024);
        outbox.reset();
        EXPECT_EQ(Open()->Count(), 0);
        // From now on the file gives freed pages back by itself, without a rebuild.
        sqlite3* db = nullptr;
        sqlite3_stmt* mode = nullptr;
        ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA auto_vacuum", -1, &mode, nullptr), SQLITE_OK);
        ASSERT_EQ(sqlite3_step(mode), SQLITE_ROW);
        // SQLite reports 0 for none, 1 for full and 2 for incremental.
        EXPECT_EQ(sqlite3_column_int(mode, 0), 2) << "incremental";
        sqlite3_finalize(mode);
        sqlite3_close(db);
    }
    EXPECT_EQ(log.CountLevel(engine::LogLevel::Error), 0);
}

