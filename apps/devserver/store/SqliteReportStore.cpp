/*
 * Keeps session reports, ad action counts and the analyses' tables in one SQLite database behind a
 * single connection. Open prepares the file and runs Migrate before handing the store out, so the
 * other methods can count on the current tables. The public methods that use the connection hold
 * the same mutex, which keeps one thread's statements out of another's transaction. AddReports
 * stores a batch and its figures together, while WithReader and WithWriter lend the connection out
 * as a SqlRunner.
 */
#include "apps/devserver/store/SqliteReportStore.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <set>

#include "apps/devserver/report/ReportCheck.h"
#include "apps/devserver/report/ReportFacts.h"
#include "apps/devserver/store/ReportSummary.h"
#include "apps/devserver/store/SqlRunner.h"
#include "apps/devserver/store/StoreSchema.h"
#include "platform/sqlite/SqliteStatement.h"

namespace devserver {
namespace {

int64_t EpochMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

using Statement = platform::SqliteStatement;

// Statements written with PostgreSQL's $1, $2, …: SQLite reads the same numbers as ?1, ?2, ….
class SqliteRunner : public SqlRunner {
public:
    // Borrows the connection and never closes it, so a runner must not outlive its store.
    explicit SqliteRunner(sqlite3* db) : _db(db) {}
    std::string Run(const std::string& sql, const std::vector<SqlValue>& params, SqlRows* rows) override {
        std::string text = sql;
        // Only a $ followed by a digit changes: $1 becomes ?1, while the $ of a JSON path such as
        // '$.device_key' stays.
        for (size_t at = text.find('$'); at != std::string::npos; at = text.find('$', at + 1))
            if (at + 1 < text.size() && std::isdigit(static_cast<unsigned char>(text[at + 1]))) text[at] = '?';
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(_db, text.c_str(), -1, &statement, nullptr) != SQLITE_OK) {
            std::string error = sqlite3_errmsg(_db);
            sqlite3_finalize(statement);
            return error;
        }
        for (size_t i = 0; i < params.size(); ++i) {
            // SQLite numbers parameters from 1, so params[0] fills ?1.
            int index = static_cast<int>(i + 1);
            if (auto* number = std::get_if<int64_t>(&params[i])) sqlite3_bind_int64(statement, index, *number);
            else if (auto* real = std::get_if<double>(&params[i])) sqlite3_bind_double(statement, index, *real);
            else {
                const std::string& value = std::get<std::string>(params[i]);
                // SQLITE_TRANSIENT makes SQLite keep its own copy of the text.
                sqlite3_bind_text(statement, index, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
            }
        }
        int step;
        while ((step = sqlite3_step(statement)) == SQLITE_ROW) {
            // Unwanted rows are still stepped through, since the statement is complete only at
            // SQLITE_DONE.
            if (!rows) continue;
            std::vector<std::string>& row = rows->emplace_back();
            for (int c = 0; c < sqlite3_column_count(statement); ++c) {
                // The text is fetched before its byte count, because column_text may convert the
                // value (42 to "42") and column_bytes then measures the converted form.
                const unsigned char* value = sqlite3_column_text(statement, c);
                row.emplace_back(value ? std::string(reinterpret_cast<const char*>(value),
                                                     static_cast<size_t>(sqlite3_column_bytes(statement, c)))
                                       : "");
            }
        }
        // The message is copied before later calls on the connection can replace it. After a
        // failure midway, `rows` keeps what was read so far.
        std::string error = step == SQLITE_DONE ? "" : sqlite3_errmsg(_db);
        sqlite3_finalize(statement);
        return error;
    }
    StoreSchema::Dialect dialect() const override { return StoreSchema::Dialect::Sqlite; }

private:
    sqlite3* _db;
};

}  // namespace

std::unique_ptr<ReportStore> SqliteReportStore::Open(const std::string& path, std::string& error) {
    // The reports carry the players' device identifiers: a new file is the owner's alone (its
    // journal files take its mode). A file that exists keeps the mode it was given.
    if (path != ":memory:" && path.rfind("file:", 0) != 0) {
        // O_EXCL succeeds only for a file that does not exist yet, and SQLite takes the empty file
        // as a new database. A failure is passed over because sqlite3_open_v2 then tries the same
        // path and reports its own error.
        int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0) ::close(fd);
    }
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                        nullptr) != SQLITE_OK) {
        // A failed open usually still yields a handle, which carries the message and has to be
        // closed; closing a null one does nothing.
        error = "cannot open " + path + ": " + (db ? sqlite3_errmsg(db) : "out of memory");
        sqlite3_close_v2(db);
        return nullptr;
    }
    sqlite3_busy_timeout(db, 5000);
    // From here the store owns the connection, so the early returns below close it through the
    // destructor.
    std::unique_ptr<SqliteReportStore> store(new SqliteReportStore(db, path));
    // Opening does not read the file's contents, so a file that is no database is first noticed
    // here.
    if (!store->Exec("PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;", error)) {
        error = path + " is not a devserver database: " + error;
        return nullptr;
    }
    error = store->Migrate();
    if (!error.empty()) return nullptr;
    return store;
}

SqliteReportStore::~SqliteReportStore() { sqlite3_close_v2(_db); }

bool SqliteReportStore::Exec(const std::string& sql, std::string& error) {
    char* message = nullptr;
    if (sqlite3_exec(_db, sql.c_str(), nullptr, nullptr, &message) == SQLITE_OK) return true;
    error = message ? message : sqlite3_errmsg(_db);
    sqlite3_free(message);
    return false;
}

// The steps, the recount and the version number share one transaction, so other processes see the
// old layout or the finished one. An empty file counts as version 0 and takes steps 1 to 5; a file
// at 5 takes none.
std::string SqliteReportStore::Migrate() {
    std::string error;
    // IMMEDIATE: a second process starting on the same file waits here instead of migrating too.
    if (!Exec("BEGIN IMMEDIATE;", error)) return _path + " is not a devserver database: " + error;
    std::set<std::string> tables;
    {
        // The filter skips SQLite's own tables, such as the sqlite_sequence that AUTOINCREMENT
        // brings. The braces end the Statement's life before the steps alter tables.
        Statement list(_db, "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%';");
        while (list.Step() == SQLITE_ROW) tables.insert(list.Text(0));
    }
    int version = 0;
    if (tables.count("schema_version")) {
        Statement read(_db, "SELECT version FROM schema_version;");
        version = read.Step() == SQLITE_ROW ? static_cast<int>(read.Int(0)) : 0;
    } else if (tables.count("reports")) {
        version = 1;
    } else if (!tables.empty()) {
        Exec("ROLLBACK;", error);
        return _path + " is not a devserver database (it holds other tables)";
    }
    std::string refusal = StoreSchema::Refusal(version, _path);
    if (!refusal.empty()) {
        Exec("ROLLBACK;", error);
        return refusal;
    }
    for (int step = version + 1; step <= StoreSchema::kVersion; ++step) {
        if (!Exec(StoreSchema::Step(step, StoreSchema::Dialect::Sqlite), error)) {
            // The rollback writes to a string of its own so that the step's error survives for the
            // message.
            std::string ignored;
            Exec("ROLLBACK;", ignored);
            return "cannot bring " + _path + " to schema version " + std::to_string(step) + ": " + error;
        }
    }
    // The recount fills tables that the last step creates, so it has to follow the whole loop.
    if (version < StoreSchema::kSummaryRecounted) {
        SqliteRunner runner(_db);
        error = ReportSummary::Rebuild(runner, zone());
        if (!error.empty()) {
            std::string ignored;
            Exec("ROLLBACK;", ignored);
            return "cannot count the stored reports of " + _path + " into the analyses: " + error;
        }
    }
    if ((version < StoreSchema::kVersion && !Exec(StoreSchema::Record(StoreSchema::kVersion), error)) ||
        !Exec("COMMIT;", error))
        return "cannot bring " + _path + " up to date: " + error;
    return "";
}

// A batch is stored and counted as a whole or not at all, and on failure `added` is all false. A
// session key seen before raises `deliveries` and keeps the first body.
std::string SqliteReportStore::AddReports(const std::vector<NewReport>& reports, std::vector<bool>& added) {
    std::lock_guard<std::mutex> lock(_mutex);
    added.assign(reports.size(), false);
    std::string error;
    if (!Exec("BEGIN IMMEDIATE;", error)) return error;
    Statement insert(_db,
                     "INSERT INTO reports (session_key, device_key, received_ms, query, body) VALUES (?1, ?2, ?3, ?4, ?5) "
                     "ON CONFLICT(session_key) DO UPDATE SET deliveries = deliveries + 1 RETURNING deliveries;");
    int64_t now = EpochMs();
    std::vector<ReportFacts> facts;
    for (size_t i = 0; i < reports.size(); ++i) {
        const NewReport& report = reports[i];
        insert.Bind(1, report.key).Bind(2, report.deviceKey).Bind(3, report.receivedMs ? report.receivedMs : now).Bind(4, report.queryJson).Bind(5, report.body);
        if (insert.Step() != SQLITE_ROW) {
            error = sqlite3_errmsg(_db);
            std::string ignored;
            Exec("ROLLBACK;", ignored);
            added.assign(reports.size(), false);
            return error;
        }
        // A new row answers the column's default of 1, a repeat 2 or more. If a batch holds one
        // key twice, the first is true and the second false, so its facts are counted once.
        added[i] = insert.Int(0) == 1;
        while (insert.Step() == SQLITE_ROW) {}
        insert.Reset();
        if (added[i]) facts.push_back(ReportFacts::Of(report.body, report.deviceKey, report.receivedMs ? report.receivedMs : now,
                                                     report.queryJson, zone()));
    }
    SqliteRunner runner(_db);
    error = ReportSummary::Add(facts, runner);
    if (!error.empty() || !Exec("COMMIT;", error)) {
        std::string ignored;
        Exec("ROLLBACK;", ignored);
        added.assign(reports.size(), false);
        return error;
    }
    return "";
}

std::vector<StoredReport> SqliteReportStore::Reports() {
    std::lock_guard<std::mutex> lock(_mutex);
    std::vector<StoredReport> reports;
    Statement select(_db, "SELECT session_key, received_ms, query, body, deliveries FROM reports ORDER BY id;");
    while (select.Step() == SQLITE_ROW)
        reports.push_back({select.Text(0), select.Int(1), select.Text(2), ReportCheck::Servable(select.Text(3)),
                           static_cast<int>(select.Int(4))});
    return reports;
}

// `work` runs under the mutex, which is not recursive: it must use the runner it is given and not
// call the store's locking methods.
std::string SqliteReportStore::WithReader(const std::function<std::string(SqlRunner&)>& work) {
    std::lock_guard<std::mutex> lock(_mutex);
    SqliteRunner runner(_db);
    return work(runner);
}

// `work` must leave BEGIN and COMMIT to this method; any error text it returns undoes what it
// wrote.
std::string SqliteReportStore::WithWriter(const std::function<std::string(SqlRunner&)>& work) {
    std::lock_guard<std::mutex> lock(_mutex);
    std::string error;
    if (!Exec("BEGIN IMMEDIATE;", error)) return error;
    SqliteRunner runner(_db);
    error = work(runner);
    // A failed COMMIT puts its message in `error`, so both kinds of failure share the rollback
    // below.
    if (error.empty() && Exec("COMMIT;", error)) return "";
    std::string ignored;
    Exec("ROLLBACK;", ignored);
    return error;
}

int64_t SqliteReportStore::ReportCount() {
    std::lock_guard<std::mutex> lock(_mutex);
    Statement count(_db, "SELECT count(*) FROM reports;");
    return count.Step() == SQLITE_ROW ? count.Int(0) : 0;
}

// Insert and increment are one statement, which SQLite commits by itself, so processes sharing the
// file lose no counts.
std::string SqliteReportStore::CountAdAction(const std::string& campaign, const std::string& action) {
    std::lock_guard<std::mutex> lock(_mutex);
    Statement count(_db, "INSERT INTO ad_actions (campaign, action, count) VALUES (?1, ?2, 1) "
                         "ON CONFLICT(campaign, action) DO UPDATE SET count = count + 1;");
    if (count.Bind(1, campaign).Bind(2, action).Step() == SQLITE_DONE) return "";
    return sqlite3_errmsg(_db);
}

AdActionCounts SqliteReportStore::AdActions() {
    std::lock_guard<std::mutex> lock(_mutex);
    AdActionCounts actions;
    Statement select(_db, "SELECT campaign, action, count FROM ad_actions;");
    while (select.Step() == SQLITE_ROW) actions[select.Text(0)][select.Text(1)] = select.Int(2);
    return actions;
}

}  // namespace devserver
