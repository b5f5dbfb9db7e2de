#include "framework/backend/ReportOutbox.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>

#include "engine/core/Log.h"
#include "platform/sqlite/SqliteStatement.h"
#include "platform/prefs/StoreFile.h"

namespace Varnel::Pubkit {
namespace {

constexpr int kApplicationId = 0x50524F42;  // "PROB": marks the file as an outbox

// Pages freed once nothing waits go back to the file system (see Compact); a few stay for reuse.
constexpr int64_t kKeptFreePages = 16;

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS reports ("
    " id INTEGER PRIMARY KEY AUTOINCREMENT,"
    " session_key TEXT NOT NULL UNIQUE,"
    " url TEXT NOT NULL,"
    " body TEXT NOT NULL,"
    " created INTEGER NOT NULL,"
    " tries INTEGER NOT NULL DEFAULT 0) STRICT;"
    // Reports dropped since the last report that told it; one row.
    "CREATE TABLE IF NOT EXISTS drops (id INTEGER PRIMARY KEY CHECK (id = 1), count INTEGER NOT NULL) STRICT;";

int64_t WallSeconds() {
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

using Statement = platform::SqliteStatement;

}  // namespace

ReportOutbox::ReportOutbox(std::string path, Now now) : _path(std::move(path)), _now(now ? now : WallSeconds) {
    std::string why;
    bool damaged = false;
    if (Open(why, damaged)) return;
    if (damaged && MoveAside(why) && Open(why, damaged)) return;
    // A full disk, a read-only folder or an I/O error: the file and the reports in it are left for
    // the next launch, and this run's reports wait in memory.
    engine::Log::Error("Report outbox: cannot use " + _path + " (" + why +
                       "); reports wait in memory only for this run and the file is left as it is");
    Close();
    sqlite3_open(":memory:", &_db);
    Exec(kSchema);
}

ReportOutbox::~ReportOutbox() { Close(); }

bool ReportOutbox::Open(std::string& why, bool& damaged) {
    damaged = false;
    // Reports carry the device's identifiers: the file is the owner's alone, like the preferences.
    int fd = ::open(_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd >= 0) {
        ::fchmod(fd, 0600);
        ::close(fd);
    }
    if (sqlite3_open_v2(_path.c_str(), &_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        why = _db ? sqlite3_errmsg(_db) : "out of memory";
        Close();
        return false;
    }
    sqlite3_busy_timeout(_db, 50);
    int64_t stored = 0, tableCount = -1;
    {  // finalized before the pragmas below: WAL cannot be entered while a statement reads
        Statement id(_db, "PRAGMA application_id;");
        if (id && id.Step() == SQLITE_ROW) stored = id.Int(0);
        Statement tables(_db, "SELECT count(*) FROM sqlite_master;");
        if (tables && tables.Step() == SQLITE_ROW) tableCount = tables.Int(0);
    }
    if (tableCount < 0 || (stored != kApplicationId && tableCount > 0)) {
        why = tableCount < 0 ? sqlite3_errmsg(_db) : "not a report outbox";
        damaged = tableCount >= 0 || platform::IsDamagedStoreError(sqlite3_extended_errcode(_db));
        Close();
        return false;
    }
    // auto_vacuum before anything is written: a new file takes it at once, an older one at its
    // next VACUUM.
    std::string pragmas = std::string("PRAGMA auto_vacuum=INCREMENTAL; ") + platform::kSmallJournalPragmas +
                          " PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA application_id=" +
                          std::to_string(kApplicationId) + ";";
    if (!Exec(pragmas.c_str()) || !Exec(kSchema)) {
        why = sqlite3_errmsg(_db);
        damaged = platform::IsDamagedStoreError(sqlite3_extended_errcode(_db));
        Close();
        return false;
    }
    _persistent = true;
    return true;
}

void ReportOutbox::Close() {
    if (_db) sqlite3_close_v2(_db);
    _db = nullptr;
    _persistent = false;
}

bool ReportOutbox::MoveAside(const std::string& why) {
    std::string moveWhy;
    std::optional<std::string> aside = platform::MoveStoreAside(_path, "broken", _now(), moveWhy);
    if (!aside) {
        engine::Log::Error("Report outbox: " + _path + " is unusable (" + why + ") and cannot be moved aside (" +
                           moveWhy + ")");
        return false;
    }
    engine::Log::Error("Report outbox: " + _path + " is unusable (" + why + "); moved to " + *aside +
                       ", starting empty");
    return true;
}

bool ReportOutbox::Exec(const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(_db, sql, nullptr, nullptr, &error) == SQLITE_OK) return true;
    engine::Log::Error(std::string("Report outbox: ") + (error ? error : "SQLite error") + " in " + _path);
    sqlite3_free(error);
    return false;
}

bool ReportOutbox::Add(const std::string& key, const std::string& url, const std::string& body, int dropsTold) {
    // The report and the drops it tells of are kept together or not at all.
    if (!Exec("BEGIN IMMEDIATE;")) return false;
    bool kept;
    {
        Statement insert(_db, "INSERT INTO reports (session_key, url, body, created) VALUES (?1, ?2, ?3, ?4) "
                              "ON CONFLICT(session_key) DO UPDATE SET url = ?2, body = ?3, tries = 0;");
        insert.Bind(1, key).Bind(2, url).Bind(3, body).Bind(4, _now());
        kept = insert.Step() == SQLITE_DONE;
        if (kept && dropsTold > 0) {
            Statement told(_db, "UPDATE drops SET count = max(0, count - ?1) WHERE id = 1;");
            told.Bind(1, static_cast<int64_t>(dropsTold));
            kept = told.Step() == SQLITE_DONE;
        }
    }
    if (!kept) {
        engine::Log::Error("Report outbox: cannot keep the report " + key + ": " + sqlite3_errmsg(_db));
        Exec("ROLLBACK;");
        return false;
    }
    if (!Exec("COMMIT;")) {
        Exec("ROLLBACK;");
        return false;
    }
    DropBeyondCapacity();
    return true;
}

void ReportOutbox::CountDrop() {
    Statement count(_db, "INSERT INTO drops (id, count) VALUES (1, 1) ON CONFLICT(id) DO UPDATE SET count = count + 1;");
    count.Step();
}

int ReportOutbox::Dropped() const {
    Statement count(_db, "SELECT count FROM drops WHERE id = 1;");
    return count && count.Step() == SQLITE_ROW ? static_cast<int>(count.Int(0)) : 0;
}

void ReportOutbox::Refused(const std::string& key, const std::string& why) {
    {
        Statement remove(_db, "DELETE FROM reports WHERE session_key = ?1 RETURNING session_key;");
        remove.Bind(1, key);
        if (remove.Step() != SQLITE_ROW) return;
        while (remove.Step() == SQLITE_ROW) {}
    }
    engine::Log::Error("Report outbox: the backend refused the report " + key + " " + why + "; it is dropped");
    CountDrop();
    if (Count() == 0) Compact();
}

void ReportOutbox::Delivered(const std::string& key) {
    {
        Statement remove(_db, "DELETE FROM reports WHERE session_key = ?1;");
        remove.Bind(1, key).Step();
    }
    if (Count() == 0) Compact();
}

// Nothing waits: pages freed beyond a few go back to the file system, so that a long time offline
// does not leave the file at its largest. A few stay for the next report to reuse.
void ReportOutbox::Compact() {
    int64_t freePages = 0, vacuumMode = 0;
    {
        Statement free(_db, "PRAGMA freelist_count;");
        if (free && free.Step() == SQLITE_ROW) freePages = free.Int(0);
        Statement mode(_db, "PRAGMA auto_vacuum;");
        if (mode && mode.Step() == SQLITE_ROW) vacuumMode = mode.Int(0);
    }
    if (freePages <= kKeptFreePages) return;
    // A file made before it gave pages back is rebuilt once, while it is empty and the rebuild cheap.
    Exec(vacuumMode == 2 ? "PRAGMA incremental_vacuum;" : "VACUUM;");
    // The file shrinks when the log is folded back into it.
    Exec("PRAGMA wal_checkpoint(TRUNCATE);");
}

// However often a send fails, the report stays: the count only tells how often it did.
void ReportOutbox::Failed(const std::string& key) {
    Statement count(_db, "UPDATE reports SET tries = tries + 1 WHERE session_key = ?1;");
    count.Bind(1, key).Step();
}

void ReportOutbox::DropBeyondCapacity() {
    std::vector<std::string> dropped;
    {
        Statement oldest(_db, "DELETE FROM reports WHERE id IN (SELECT id FROM reports ORDER BY id DESC LIMIT -1 OFFSET ?1) "
                              "RETURNING session_key;");
        oldest.Bind(1, static_cast<int64_t>(kMaxReports));
        while (oldest.Step() == SQLITE_ROW) dropped.push_back(oldest.Text(0));
    }
    for (const std::string& key : dropped) {
        engine::Log::Warning("Report outbox: full; the oldest report " + key + " is dropped");
        CountDrop();
    }
}

std::vector<ReportOutbox::Entry> ReportOutbox::Waiting(size_t limit, const std::set<std::string>& skip) {
    std::vector<Entry> entries;
    Statement select(_db, "SELECT session_key, url, body, created, tries FROM reports ORDER BY id;");
    while (entries.size() < limit && select.Step() == SQLITE_ROW) {
        std::string key = select.Text(0);
        if (skip.count(key)) continue;
        entries.push_back({key, select.Text(1), select.Text(2), select.Int(3), static_cast<int>(select.Int(4))});
    }
    return entries;
}

int ReportOutbox::Count() const {
    Statement count(_db, "SELECT count(*) FROM reports;");
    return count && count.Step() == SQLITE_ROW ? static_cast<int>(count.Int(0)) : 0;
}

}  // namespace Varnel::Pubkit
