/*
 * Runs the preferences store against real files in temporary folders and on a small disk that can
 * be filled or made read-only. The usual pattern is to write through one Preferences object, let
 * it go out of scope or kill its process, then open the same path again and compare. Helper
 * functions prepare broken, foreign or folded files, partly through raw SQLite, and look for
 * copies renamed with ".corrupt-". Captured log messages are checked as strictly as values,
 * because a store that cannot use its file keeps working in memory and the log is where the reason
 * appears.
 */
#include "platform/prefs/Preferences.h"
#include "platform/prefs/StoreFile.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <limits>
#include <random>

#include "engine/core/MainThread.h"
#include "tests/platform/LogCapture.h"
#include "tests/platform/TempDir.h"
#include "tests/support/SmallDisk.h"

namespace platform {
namespace {

using testing::LogCapture;
using testing::TempDir;

// Runs `body` in a child process and waits for it; returns its wait status.
template <class Body>
int InChild(Body body) {
    // The child leaves through _exit, so it runs no static destructors or exit handlers and never
    // returns into the test runner. Objects local to `body` are still destroyed when it returns,
    // unless the body kills the process first.
    pid_t pid = ::fork();
    if (pid == 0) {
        body();
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return status;
}

// Gives SQLite's own verdict, "ok" for a sound file. If the file cannot be opened or queried the
// text stays "no answer", so a comparison with "ok" fails in that case too.
std::string IntegrityCheck(const std::string& path) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* statement = nullptr;
    std::string result = "no answer";
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW)
        result = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
    // The result text belongs to the statement, so it has to be copied into `result` before this
    // call.
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return result;
}

// Matches the marker anywhere in a file name, so a log moved along with its store
// (x.corrupt-1234-wal) would count as well. A size of one therefore means one file in total.
std::vector<std::filesystem::path> MovedAside(const TempDir& dir) {
    std::vector<std::filesystem::path> found;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        if (entry.path().filename().string().find(".corrupt-") != std::string::npos) found.push_back(entry.path());
    return found;
}

TEST(Preferences, SetIsVisibleAtOnceAndWrongKindReadsAsDefault) {
    TempDir dir;
    Preferences prefs(dir / "prefs.db");
    prefs.SetInt("LEVEL1", 7);
    prefs.SetFloat("volume", 0.0125f);
    prefs.SetString("PSEUDO1", "Ana");
    EXPECT_EQ(prefs.GetInt("LEVEL1"), 7);
    EXPECT_EQ(prefs.GetFloat("volume"), 0.0125f);
    EXPECT_EQ(prefs.GetString("PSEUDO1"), "Ana");
    EXPECT_EQ(prefs.GetInt("missing", -1), -1);
    // Kinds are not converted: an int read as a string, a string read as a float and a float read
    // as an int each give the caller's default, not 7 as "7" or 0.0125 as 0.
    EXPECT_EQ(prefs.GetString("LEVEL1", "d"), "d");
    EXPECT_EQ(prefs.GetFloat("PSEUDO1", 2.5f), 2.5f);
    EXPECT_EQ(prefs.GetInt("volume", 3), 3);

    // A key holds one value of one kind, so the string replaces the int 7. GetInt then falls back
    // to its default while HasKey, which ignores the kind, stays true.
    prefs.SetString("LEVEL1", "text now");
    EXPECT_EQ(prefs.GetInt("LEVEL1", -1), -1);
    EXPECT_TRUE(prefs.HasKey("LEVEL1"));
    prefs.DeleteKey("LEVEL1");
    EXPECT_FALSE(prefs.HasKey("LEVEL1"));
    prefs.DeleteAll();
    EXPECT_FALSE(prefs.HasKey("PSEUDO1"));
    EXPECT_FALSE(prefs.HasKey("volume"));
}

TEST(Preferences, ValuesSurviveReopeningAfterTheProcessExits) {
    TempDir dir;
    const std::string path = dir / "prefs.db";
    int status = InChild([&] {
        Preferences prefs(path);
        // Saved on its own first, so that the later DeleteKey has to remove a stored value and not
        // just cancel a waiting write.
        prefs.SetInt("gone", 1);
        prefs.Save();
        prefs.SetInt("LEVEL1", 12);
        prefs.SetFloat("f", -3.75f);
        // The explicit length 8 (4 + 1 + 3) keeps the zero byte and what follows it; built from
        // the bare literal, the string would stop at "with".
        prefs.SetString("s", std::string("with\0nul", 8));
        prefs.SetString("empty", "");
        prefs.DeleteKey("gone");
        prefs.Save();
    });
    ASSERT_TRUE(WIFEXITED(status));

    Preferences prefs(path);
    EXPECT_EQ(prefs.GetInt("LEVEL1"), 12);
    EXPECT_EQ(prefs.GetFloat("f"), -3.75f);
    EXPECT_EQ(prefs.GetString("s"), std::string("with\0nul", 8));
    EXPECT_TRUE(prefs.HasKey("empty"));
    EXPECT_FALSE(prefs.HasKey("gone"));
}

TEST(Preferences, AFramesWritesAreCommittedByTheFrameHook) {
    TempDir dir;
    const std::string path = dir / "prefs.db";
    int status = InChild([&] {
        Preferences prefs(path);
        prefs.SetInt("a", 1);
        prefs.SetInt("b", 2);
        // The body never calls Save, and SIGKILL lets no destructor run, so the values found
        // afterwards can only have been written during this frame.
        engine::MainThread::RunFrame(0.0);
        ::kill(::getpid(), SIGKILL);
    });
    // Ending by signal shows the child did not leave through the normal _exit, where the
    // destructor of `prefs` would have had its chance to write.
    ASSERT_TRUE(WIFSIGNALED(status));
    Preferences prefs(path);
    EXPECT_EQ(prefs.GetInt("a"), 1);
    EXPECT_EQ(prefs.GetInt("b"), 2);
}

TEST(Preferences, DeleteAllReachesTheFile) {
    TempDir dir;
    {
        Preferences prefs(dir / "prefs.db");
        prefs.SetInt("a", 1);
        prefs.Save();
        // "a" is already in the file, so clearing must reach it there. "b" is set after the
        // clearing and must outlive it, which fails if the two are applied in the wrong order.
        // Neither is followed by Save: closing the store has to write both.
        prefs.DeleteAll();
        prefs.SetInt("b", 2);
    }
    Preferences prefs(dir / "prefs.db");
    EXPECT_FALSE(prefs.HasKey("a"));
    EXPECT_EQ(prefs.GetInt("b"), 2);
}

TEST(Preferences, FilesAreReadableByTheOwnerOnly) {
    TempDir dir;
    ::umask(022);
    // Under a mask of 022 a file created with ordinary rights would be readable by group and
    // others, so 0600 on both files has to come from the store itself. The store stays open during
    // the check so that its log is there to examine.
    Preferences prefs(dir / "prefs.db");
    prefs.SetInt("a", 1);
    prefs.Save();
    for (const char* name : {"prefs.db", "prefs.db-wal"}) {
        struct stat info {};
        ASSERT_EQ(::stat((dir / name).c_str(), &info), 0) << name;
        EXPECT_EQ(info.st_mode & 0777, 0600u) << name;
    }
}

// Every value the child reported as saved must be in the store after a SIGKILL at any moment.
TEST(Preferences, ALongRunOfCommitsLeavesTheFilesSmall) {
    TempDir dir;
    const std::string path = dir / "prefs.db";
    // Adds up the store and its two side files. A missing file is skipped by its error code, since
    // file_size then returns the largest uintmax_t and would wreck the sum.
    auto filesSize = [&] {
        uintmax_t total = 0;
        for (const char* suffix : {"", "-wal", "-shm"}) {
            std::error_code missing;
            uintmax_t size = std::filesystem::file_size(path + suffix, missing);
            if (!missing) total += size;
        }
        return total;
    };
    Preferences prefs(path);
    uintmax_t largest = 0;
    for (int i = 0; i < 5000; ++i) {  // a long session: counters and the revenue record, frame after frame
        prefs.SetInt("GAME_COUNT1", i);
        prefs.SetString("GARNET_REVENUE1", R"({"SimNetworkA": )" + std::to_string(i * 0.0125) + "}" + std::string(300, ' '));
        prefs.Save();
        // Measured after each save, because the peak matters and not just the final size. If every
        // commit added even one 4096-byte page to a log that was never reused, 5000 of them would
        // come to about 20 MB, far over the 384 KiB limit.
        largest = std::max(largest, filesSize());
    }
    EXPECT_LT(largest, 384u * 1024);
    EXPECT_EQ(prefs.GetInt("GAME_COUNT1"), 4999);
}

TEST(Preferences, SavedWritesSurviveSigkillMidWrite) {
    TempDir dir;
    const std::string path = dir / "prefs.db";
    constexpr int kSlots = 16;
    // The fixed seed repeats the same series of report counts on every run; where exactly the kill
    // lands still depends on timing.
    std::mt19937 random(1234);
    int lastSaved[kSlots];
    // -1 means nothing confirmed yet and equals the default used when reading back, so a slot
    // never written passes the comparison.
    std::fill(std::begin(lastSaved), std::end(lastSaved), -1);
    int counter = 0;

    for (int round = 0; round < 300; ++round) {
        int pipeFds[2];
        ASSERT_EQ(::pipe(pipeFds), 0);
        // The child carries on from the first unused number, so values in a slot only grow from
        // round to round and can be compared by size.
        const int start = counter;
        pid_t pid = ::fork();
        if (pid == 0) {
            ::close(pipeFds[0]);
            Preferences prefs(path);
            for (int n = start;; ++n) {
                prefs.SetInt("slot" + std::to_string(n % kSlots), n);
                // Lengths run from 200 to 499 bytes, so commits differ in size and the kill can
                // interrupt different amounts of writing.
                prefs.SetString("text" + std::to_string(n % kSlots), std::string(200 + n % 300, 'x'));
                if (n % 3 == 0) {
                    prefs.Save();
                    if (::write(pipeFds[1], &n, sizeof n) != sizeof n) ::_exit(1);
                }
            }
        }
        ::close(pipeFds[1]);
        // Waiting for 1 to 12 reports before the kill varies how far the child gets. With the
        // parent's write end closed, a child that dies early ends the read loop instead of
        // blocking it. Example: reports 0 and then 3 set slot 0 to 0, then slots 1 to 3 to 1, 2
        // and 3, and leave the counter at 4.
        int reports = std::uniform_int_distribution<int>(1, 12)(random);
        int saved = -1;
        for (int i = 0; i < reports && ::read(pipeFds[0], &saved, sizeof saved) == sizeof saved; ++i) {
            // Everything set up to a reported n was saved: n % 3 == 0 covers the n-2 .. n writes too.
            for (int k = counter; k <= saved; ++k) lastSaved[k % kSlots] = k;
            counter = saved + 1;
        }
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
        ::close(pipeFds[0]);

        // Checked before Preferences opens the file, since opening could move a damaged one aside
        // and hide the damage behind an empty store.
        ASSERT_EQ(IntegrityCheck(path), "ok") << "round " << round;
        Preferences prefs(path);
        // At least, not equal: the child may have saved newer numbers whose reports were never
        // read. A smaller number means a confirmed save was lost.
        for (int slot = 0; slot < kSlots; ++slot)
            ASSERT_GE(prefs.GetInt("slot" + std::to_string(slot), -1), lastSaved[slot])
                << "round " << round << " slot " << slot;
        // The child may have written past its last report; start the next one after those.
        for (int slot = 0; slot < kSlots; ++slot)
            counter = std::max(counter, prefs.GetInt("slot" + std::to_string(slot), -1) + 1);
    }
    // None of the 300 reopenings may have mistaken the traces of a kill for a corrupt file.
    EXPECT_TRUE(MovedAside(dir).empty());
}

// One way to spoil the file. `name` becomes part of the test's name, so it must be unique and use
// only letters, digits and underscores; PrintTo makes failures show it instead of raw bytes.
struct BadFile {
    const char* name;
    void (*write)(const std::string& path);
    friend void PrintTo(const BadFile& file, std::ostream* out) { *out << file.name; }
};

// Longer than SQLite's 100-byte header, so the file is refused for its content and not for being
// too short.
void WriteGarbage(const std::string& path) {
    std::ofstream(path) << std::string(5000, '\x5a') << "not a database";
}

// A well-formed SQLite file with a table of another program, so it is the missing store table, not
// page damage, that has to be noticed.
void WriteForeignDatabase(const std::string& path) {
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_exec(db, "CREATE TABLE songs(title TEXT); INSERT INTO songs VALUES('x');", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

void WriteDamagedStore(const std::string& path) {
    {
        Preferences prefs(path);
        // Built with += : g++ 12 warns falsely (-Wrestrict) on "k" + std::to_string(i) when optimising.
        for (int i = 0; i < 2000; ++i) {
            std::string key = "k";
            key += std::to_string(i);
            prefs.SetString(key, std::string(100, 'v'));
        }
    }
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    // The store leaves its log behind at close. Without folding it in first, intact page copies in
    // the log could stand in for the damaged ones, or the main file could be too short to hold the
    // pages about to be overwritten.
    sqlite3_exec(db, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    // Scribble over pages in the middle of the file, keeping the header intact.
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    // Overwrites bytes 12288 to 28671, which are pages 4 to 7 at 4096 bytes each. The 2000 values
    // alone take 200,000 bytes, so this lies well inside the file. Opening with both in and out
    // keeps the rest, where out alone would empty it.
    file.seekp(4096 * 3);
    file << std::string(4096 * 4, '\x13');
}

// Holds no state. TEST_P and its instantiation are matched by this name, so each parameter type
// needs a fixture of its own.
class PreferencesBadFile : public ::testing::TestWithParam<BadFile> {};

TEST_P(PreferencesBadFile, IsMovedAsideAndTheStoreStartsEmpty) {
    TempDir dir;
    const std::string path = dir / "prefs.db";
    GetParam().write(path);
    LogCapture log;
    {
        Preferences prefs(path);
        EXPECT_TRUE(prefs.persistent());
        // In the damaged case "k1" had been written, so its absence shows a fresh store and not a
        // partly rescued one.
        EXPECT_FALSE(prefs.HasKey("k1"));
        prefs.SetInt("LEVEL1", 3);
        prefs.Save();
    }
    ASSERT_EQ(MovedAside(dir).size(), 1u);
    EXPECT_TRUE(log.Has(engine::LogLevel::Error, path, MovedAside(dir)[0].string()));
    Preferences reopened(path);
    EXPECT_EQ(reopened.GetInt("LEVEL1"), 3);
    // Still one copy: the replacement file is sound, and opening it again must not move it aside.
    EXPECT_EQ(MovedAside(dir).size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Kinds, PreferencesBadFile,
                         ::testing::Values(BadFile{"Garbage", WriteGarbage},
                                           BadFile{"ForeignDatabase", WriteForeignDatabase},
                                           BadFile{"DamagedPages", WriteDamagedStore}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Preferences, AnUnopenableFileLeavesAWorkingStoreInMemory) {
    TempDir dir;
    LogCapture log;
    // The parent folders do not exist, so no file can be created here. Setting, saving and reading
    // must work regardless, for this run only.
    Preferences prefs(dir / "no/such/folder/prefs.db");
    EXPECT_FALSE(prefs.persistent());
    prefs.SetInt("a", 5);
    prefs.Save();
    EXPECT_EQ(prefs.GetInt("a"), 5);
    EXPECT_TRUE(log.Has(engine::LogLevel::Error, "no/such/folder/prefs.db"));
}

TEST(Preferences, AFolderWhereTheFileBelongsIsNamedAsSuch) {
    TempDir dir;
    std::filesystem::create_directory(dir / "prefs.db");
    LogCapture log;
    Preferences prefs(dir / "prefs.db");
    EXPECT_FALSE(prefs.persistent());
    EXPECT_TRUE(log.Has(engine::LogLevel::Error, "prefs.db", "is a folder, not a file"));
    EXPECT_TRUE(std::filesystem::is_directory(dir / "prefs.db"));  // nothing is moved or removed
}

// Progress as a player leaves it, written while the disk had room.
void WriteProgress(const std::string& path) {
    // No Save here: the values reach the file when `prefs` is destroyed at the end of the
    // function.
    Preferences prefs(path);
    prefs.SetInt("LEVEL1", 7);
    prefs.SetInt("VN_PLAYER_LAUNCH_COUNT1", 12);
}

// Folds a store's log into its file and removes it, as a plain SQLite connection does at close.
void FoldLog(const std::string& path) {
    // SQLite removes the log when the last connection closes, so no Preferences may be open on
    // this path during the call.
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_exec(db, "SELECT count(*) FROM prefs", nullptr, nullptr, nullptr);  // a connection that read folds
    sqlite3_close(db);
}

// The log is left beside the store at close: a full disk then costs nothing at the next open.
TEST(Preferences, AStoreWhoseLogWasLeftOpensOnAFullDisk) {
    testing_support::SmallDisk disk;
    if (!disk.mounted()) GTEST_SKIP() << disk.why();
    const std::string path = disk / "preferences.db";
    WriteProgress(path);
    // The premise of the test: with the log already there, the open below needs no new space.
    EXPECT_TRUE(std::filesystem::exists(path + "-wal"));
    disk.Fill();
    LogCapture log;
    Preferences prefs(path);
    EXPECT_TRUE(prefs.persistent());
    EXPECT_EQ(prefs.GetInt("LEVEL1"), 7);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u);
}

TEST(Preferences, AFullDiskLeavesTheStoreInPlaceReadableAndInUseAgainWhenSpaceReturns) {
    testing_support::SmallDisk disk;
    if (!disk.mounted()) GTEST_SKIP() << disk.why();
    const std::string path = disk / "preferences.db";
    WriteProgress(path);
    FoldLog(path);  // the open must make a new log, and cannot
    ASSERT_FALSE(std::filesystem::exists(path + "-wal"));
    disk.Fill();
    {
        LogCapture log;
        Preferences prefs(path);
        // Not persistent, yet the saved values are still read from the file: a full disk stops
        // writing, not reading.
        EXPECT_FALSE(prefs.persistent());
        EXPECT_EQ(prefs.GetInt("LEVEL1"), 7);
        EXPECT_EQ(prefs.GetInt("VN_PLAYER_LAUNCH_COUNT1"), 12);
        prefs.SetInt("LEVEL1", 8);
        prefs.Save();
        EXPECT_EQ(prefs.GetInt("LEVEL1"), 8);  // this run goes on with it
        // The failed open is reported once; the Save that follows adds no second error.
        EXPECT_EQ(log.Count(engine::LogLevel::Error), 1u);
        EXPECT_TRUE(log.Has(engine::LogLevel::Error, path, "left as it is"));
    }
    EXPECT_TRUE(disk.Names(".corrupt-").empty());
    disk.Free();
    Preferences prefs(path);
    EXPECT_TRUE(prefs.persistent());
    // 7 and not 8: the 8 was set while the store was not persistent, so it lived in memory and
    // ended with that object.
    EXPECT_EQ(prefs.GetInt("LEVEL1"), 7);
    EXPECT_EQ(prefs.GetInt("VN_PLAYER_LAUNCH_COUNT1"), 12);
}

TEST(Preferences, WritesRefusedByAFullDiskWaitAndLandWhenSpaceReturns) {
    testing_support::SmallDisk disk;
    if (!disk.mounted()) GTEST_SKIP() << disk.why();
    const std::string path = disk / "preferences.db";
    {
        LogCapture log;
        Preferences prefs(path);
        prefs.SetInt("LEVEL1", 7);
        prefs.Save();
        disk.Fill();
        prefs.SetInt("LEVEL1", 8);
        prefs.SetString("big", std::string(64 * 1024, 'b'));  // more than any page the log can reuse
        // Two frames try and fail, yet one error is logged and both keys stay pending, the small
        // "LEVEL1" along with the large "big". The first frame after space returns writes them
        // without the caller setting anything again.
        engine::MainThread::RunFrame(0.0);
        engine::MainThread::RunFrame(0.0);
        EXPECT_EQ(prefs.pendingCount(), 2u);
        EXPECT_EQ(log.Count(engine::LogLevel::Error), 1u);
        disk.Free();
        engine::MainThread::RunFrame(0.0);
        EXPECT_EQ(prefs.pendingCount(), 0u);
    }
    Preferences prefs(path);
    EXPECT_EQ(prefs.GetInt("LEVEL1"), 8);
    EXPECT_EQ(prefs.GetString("big").size(), 64u * 1024);
}

struct ReadOnlyFolderCase {
    const char* name;
    void (*write)(const std::string& path);
    // Expected from GetInt("LEVEL1"): 7 when the file is a readable store, 0 when nothing in it
    // can be used.
    int levelRead;
    friend void PrintTo(const ReadOnlyFolderCase& c, std::ostream* out) { *out << c.name; }
};

class PreferencesReadOnlyFolder : public ::testing::TestWithParam<ReadOnlyFolderCase> {};

TEST_P(PreferencesReadOnlyFolder, ReadsWhatItCanAndClaimsNoMove) {
    testing_support::SmallDisk disk;
    if (!disk.mounted()) GTEST_SKIP() << disk.why();
    const std::string path = disk / "preferences.db";
    GetParam().write(path);
    // The file has to be written before this, as nothing can be created afterwards. For the same
    // reason a garbage file cannot be renamed here, so the log must not say it was moved.
    ASSERT_TRUE(disk.MakeReadOnly());
    LogCapture log;
    Preferences prefs(path);
    EXPECT_FALSE(prefs.persistent());
    EXPECT_EQ(prefs.GetInt("LEVEL1"), GetParam().levelRead);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1u);
    EXPECT_FALSE(log.Has(engine::LogLevel::Error, "moved"));
    EXPECT_TRUE(std::filesystem::exists(path));
    EXPECT_TRUE(disk.Names(".corrupt-").empty());
}

INSTANTIATE_TEST_SUITE_P(Files, PreferencesReadOnlyFolder,
                         ::testing::Values(ReadOnlyFolderCase{"SoundStore", WriteProgress, 7},
                                           ReadOnlyFolderCase{"Garbage", WriteGarbage, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Preferences, CopiesMovedAsideInTheSameMillisecondKeepEachOther) {
    TempDir dir;
    const std::string path = dir / "prefs.db";
    std::string why;
    std::vector<std::string> names;
    for (char mark : {'a', 'b', 'c'}) {
        std::ofstream(path) << mark;
        // All three calls pass the stamp 1234, so the names must differ by a counter: none for the
        // first, then -2 and -3. A plain rename onto a taken name would silently replace the
        // earlier copy, which is why the first one's content is read back below.
        std::optional<std::string> aside = MoveStoreAside(path, "corrupt", 1234, why);
        ASSERT_TRUE(aside) << why;
        names.push_back(*aside);
    }
    EXPECT_EQ(names, (std::vector<std::string>{path + ".corrupt-1234", path + ".corrupt-1234-2",
                                               path + ".corrupt-1234-3"}));
    std::string first;
    std::ifstream(names[0]) >> first;
    EXPECT_EQ(first, "a");
}

TEST(Preferences, OnlyTheNewestCopiesMovedAsideStay) {
    TempDir dir;
    const std::string path = dir / "prefs.db";
    // Near misses that must survive the tidying: a stamp that is no number, a copy of another
    // store, and a different label.
    const std::vector<std::string> others = {path + ".corrupt-notes", dir / "outbox.db.corrupt-1", path + ".broken-1"};
    for (const std::string& other : others) std::ofstream(other) << "not a copy of this store";
    std::string why;
    // Stamps out of order (the clock went back) and two copies within one stamp.
    for (long long stamp : {5000LL, 900LL, 7000LL, 7000LL, 6000LL}) {
        std::ofstream(path) << stamp;
        std::ofstream(path + "-wal") << "log";
        ASSERT_TRUE(MoveStoreAside(path, "corrupt", stamp, why)) << why;
    }
    // Of five copies the three with the highest stamps stay: 7000, 7000-2 and 6000, each with its
    // log. 5000 and 900 go, although 900 was moved after 5000. Stamps must be compared as numbers,
    // since as text "900" sorts after "7000". Both lists are sorted because a directory is read in
    // no fixed order.
    std::vector<std::string> kept;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) kept.push_back(entry.path().string());
    std::sort(kept.begin(), kept.end());
    std::vector<std::string> expected = {path + ".corrupt-6000", path + ".corrupt-6000-wal",
                                         path + ".corrupt-7000", path + ".corrupt-7000-2",
                                         path + ".corrupt-7000-2-wal", path + ".corrupt-7000-wal"};
    expected.insert(expected.end(), others.begin(), others.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(kept, expected);
}

// Another writer (or a damaged file) may leave a number wider than the store's 32-bit ints.
TEST(Preferences, StoredNumbersBeyondThirtyTwoBitsReadAsTheNearest) {
    TempDir dir;
    { Preferences create(dir / "prefs.db"); create.SetInt("seed", 1); }
    // The raw INSERT relies on the prefs table, which the store opened and closed just above has
    // created.
    sqlite3* db = nullptr;
    sqlite3_open((dir / "prefs.db").c_str(), &db);
    sqlite3_exec(db, "INSERT INTO prefs(key, value) VALUES('big', 9999999999), ('small', -9999999999), ('fits', -7)",
                 nullptr, nullptr, nullptr);
    sqlite3_close(db);
    LogCapture log;
    Preferences prefs(dir / "prefs.db");
    // 9999999999 is above 2147483647 and becomes that maximum, where a plain cast would give an
    // unrelated number. The negative one stops at the minimum in the same way, and -7 passes
    // unchanged.
    EXPECT_EQ(prefs.GetInt("big"), std::numeric_limits<int>::max());
    EXPECT_EQ(prefs.GetInt("small"), std::numeric_limits<int>::min());
    EXPECT_EQ(prefs.GetInt("fits"), -7);
    // One warning for each number that was cut, none for "fits".
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 2u);
    EXPECT_TRUE(log.Has(engine::LogLevel::Warning, "big holds 9999999999"));
}

}  // namespace
}  // namespace platform
