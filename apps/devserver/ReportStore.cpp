#include "apps/devserver/ReportStore.h"

#include <sqlite3.h>

#include <chrono>

#include "apps/devserver/ReportCheck.h"

namespace devserver {
namespace {

constexpr const char* kSchema =
    "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;"
    "CREATE TABLE IF NOT EXISTS reports ("
    " id INTEGER PRIMARY KEY AUTOINCREMENT,"
    " session_key TEXT NOT NULL UNIQUE,"
    " received_ms INTEGER NOT NULL,"
    " query TEXT NOT NULL,"
    " body TEXT NOT NULL,"
    " deliveries INTEGER NOT NULL DEFAULT 1) STRICT;"
    "CREATE TABLE IF NOT EXISTS ad_actions ("
    " campaign TEXT NOT NULL, action TEXT NOT NULL, count INTEGER NOT NULL,"
    " PRIMARY KEY (campaign, action)) STRICT;";

int64_t NowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

std::string Column(sqlite3_stmt* statement, int column) {
    const unsigned char* text = sqlite3_column_text(statement, column);
    return text ? std::string(reinterpret_cast<const char*>(text), sqlite3_column_bytes(statement, column)) : "";
}

void BindText(sqlite3_stmt* statement, int index, const std::string& text) {
    sqlite3_bind_text(statement, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

}  // namespace

ReportStore::ReportStore(const std::string& path) {
    if (sqlite3_open_v2(path.c_str(), &_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                        nullptr) != SQLITE_OK) {
        _error = "cannot open " + path + ": " + (_db ? sqlite3_errmsg(_db) : "out of memory");
        sqlite3_close_v2(_db);
        _db = nullptr;
        return;
    }
    sqlite3_busy_timeout(_db, 1000);
    char* message = nullptr;
    if (sqlite3_exec(_db, kSchema, nullptr, nullptr, &message) != SQLITE_OK) {
        _error = path + " is not a devserver database: " + (message ? message : sqlite3_errmsg(_db));
        sqlite3_free(message);
        sqlite3_close_v2(_db);
        _db = nullptr;
    }
}

ReportStore::~ReportStore() {
    if (_db) sqlite3_close_v2(_db);
}

bool ReportStore::AddReport(const std::string& key, const std::string& queryJson, const std::string& body,
                            std::string& failure) {
    std::lock_guard<std::mutex> lock(_mutex);
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(_db,
                       "INSERT INTO reports (session_key, received_ms, query, body) VALUES (?1, ?2, ?3, ?4) "
                       "ON CONFLICT(session_key) DO UPDATE SET deliveries = deliveries + 1 RETURNING deliveries;",
                       -1, &statement, nullptr);
    BindText(statement, 1, key);
    sqlite3_bind_int64(statement, 2, NowMs());
    BindText(statement, 3, queryJson);
    BindText(statement, 4, body);
    bool added = false;
    if (sqlite3_step(statement) == SQLITE_ROW) added = sqlite3_column_int64(statement, 0) == 1;
    else failure = sqlite3_errmsg(_db);
    sqlite3_finalize(statement);
    return added;
}

std::vector<StoredReport> ReportStore::Reports() const {
    std::lock_guard<std::mutex> lock(_mutex);
    std::vector<StoredReport> reports;
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(_db, "SELECT session_key, received_ms, query, body, deliveries FROM reports ORDER BY id;", -1,
                       &statement, nullptr);
    while (sqlite3_step(statement) == SQLITE_ROW)
        reports.push_back({Column(statement, 0), sqlite3_column_int64(statement, 1), Column(statement, 2),
                           ReportCheck::Servable(Column(statement, 3)),
                           static_cast<int>(sqlite3_column_int64(statement, 4))});
    sqlite3_finalize(statement);
    return reports;
}

int ReportStore::ReportCount() const {
    std::lock_guard<std::mutex> lock(_mutex);
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(_db, "SELECT count(*) FROM reports;", -1, &statement, nullptr);
    int count = sqlite3_step(statement) == SQLITE_ROW ? static_cast<int>(sqlite3_column_int64(statement, 0)) : 0;
    sqlite3_finalize(statement);
    return count;
}

void ReportStore::CountAdAction(const std::string& campaign, const std::string& action) {
    std::lock_guard<std::mutex> lock(_mutex);
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(_db,
                       "INSERT INTO ad_actions (campaign, action, count) VALUES (?1, ?2, 1) "
                       "ON CONFLICT(campaign, action) DO UPDATE SET count = count + 1;",
                       -1, &statement, nullptr);
    BindText(statement, 1, campaign);
    BindText(statement, 2, action);
    sqlite3_step(statement);
    sqlite3_finalize(statement);
}

std::map<std::string, std::map<std::string, int64_t>> ReportStore::AdActions() const {
    std::lock_guard<std::mutex> lock(_mutex);
    std::map<std::string, std::map<std::string, int64_t>> actions;
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(_db, "SELECT campaign, action, count FROM ad_actions;", -1, &statement, nullptr);
    while (sqlite3_step(statement) == SQLITE_ROW)
        actions[Column(statement, 0)][Column(statement, 1)] = sqlite3_column_int64(statement, 2);
    sqlite3_finalize(statement);
    return actions;
}

}  // namespace devserver
