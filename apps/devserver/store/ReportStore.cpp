/*
 * Picks the kind of store from the database string and holds the queries that PostgreSQL and
 * SQLite stores share. Each query is a piece of work handed to WithReader, WithCurrentReader or
 * WithWriter, which supplies the connection; the text it returns is the error, and for a writer
 * anything but "" rolls the transaction back. The time zone set by UseTimeZone is kept in the
 * object and used again by ForgetDevice, so it has to be the zone the stored figures were counted
 * in.
 */
#include "apps/devserver/store/ReportStore.h"

#include "apps/devserver/store/ReportSummary.h"

#include <libpq-fe.h>

#include <chrono>

#include <nlohmann/json.hpp>

#include "apps/devserver/store/PostgresReportStore.h"
#include "apps/devserver/report/ReportCheck.h"
#include "apps/devserver/store/SqlRunner.h"
#include "apps/devserver/store/SqliteReportStore.h"

namespace devserver {
namespace {

// An empty text counts as 0; text that does not start with a number makes stoll throw.
int64_t StoredInt(const std::string& text) { return text.empty() ? 0 : std::stoll(text); }

}  // namespace

bool ReportStore::IsPostgres(const std::string& db) {
    if (db.rfind("postgresql://", 0) == 0 || db.rfind("postgres://", 0) == 0) return true;
    if (db.find('=') == std::string::npos) return false;
    // The key=value form: only when libpq knows every key, so that a file name holding "=" stays a file.
    char* error = nullptr;
    // Only parses, without connecting. A null result means a key or the syntax was not understood:
    // "host=db dbname=games" is PostgreSQL, while "a=b.sqlite" is a file. Both the error text and
    // the options are allocated by libpq and have to be freed through it.
    PQconninfoOption* options = PQconninfoParse(db.c_str(), &error);
    PQfreemem(error);
    if (options) PQconninfoFree(options);
    return options != nullptr;
}

std::unique_ptr<ReportStore> ReportStore::Open(const std::string& db, std::string& error) { return Open(db, "", error); }

std::unique_ptr<ReportStore> ReportStore::Open(const std::string& db, const std::string& readDb, std::string& error) {
    if (IsPostgres(db)) return PostgresReportStore::Open(db, readDb, error);
    // Refused rather than ignored, so that nobody believes the reads go elsewhere.
    if (!readDb.empty()) {
        error = "a separate reading database needs a PostgreSQL store; " + db + " is a SQLite file";
        return nullptr;
    }
    return SqliteReportStore::Open(db, error);
}

std::string ReportStore::DropRawReportsBefore(int64_t, int& dropped) {
    dropped = 0;
    return Describe() + " keeps every report in one table: only a PostgreSQL store drops the raw reports of old days";
}

// False has two meanings: with failure empty the key was stored before, otherwise the report was
// not stored.
bool ReportStore::AddReport(const NewReport& report, std::string& failure) {
    std::vector<bool> added;
    failure = AddReports({report}, added);
    return failure.empty() && !added.empty() && added[0];
}

std::vector<StoredReport> ReportStore::LatestReports(size_t count) {
    std::vector<StoredReport> reports;
    // The error is not passed on, so a caller cannot tell a failed read from a store without
    // reports. The order is by id, the order of storing, which can differ from that of
    // received_ms.
    WithReader([&](SqlRunner& sql) {
        SqlRows rows;
        std::string error = sql.Run("SELECT session_key, received_ms, query, body, deliveries FROM reports ORDER BY id DESC LIMIT $1",
                                    {static_cast<int64_t>(count)}, &rows);
        for (const auto& row : rows)
            reports.push_back({row[0], StoredInt(row[1]), row[2], ReportCheck::Servable(row[3]), static_cast<int>(StoredInt(row[4]))});
        return error;
    });
    return reports;
}

// Pages continue from an id instead of an offset, so reports added meanwhile do not shift them.
// With ids 3, 7 and 9, the key of 7 and a limit of 2 give only 9; the key of 9 gives an empty page
// with no error, which marks the end.
std::vector<StoredReport> ReportStore::ReportsPage(const std::string& after, size_t limit, std::string& error) {
    std::vector<StoredReport> reports;
    error = WithReader([&](SqlRunner& sql) {
        // Lies below the ids the store hands out, which start at 1, so an empty after begins with
        // the first report.
        int64_t afterId = 0;
        SqlRows rows;
        if (!after.empty()) {
            std::string failure = sql.Run("SELECT id FROM reports WHERE session_key = $1", {after}, &rows);
            if (!failure.empty()) return failure;
            if (rows.empty()) return std::string("no stored report has the session key given as after");
            afterId = StoredInt(rows[0][0]);
            // The lookup's row has a single column and must not be left for the loop below, which
            // reads five.
            rows.clear();
        }
        std::string failure =
            sql.Run("SELECT session_key, received_ms, query, body, deliveries FROM reports WHERE id > $1 ORDER BY id LIMIT $2",
                    {afterId, static_cast<int64_t>(limit)}, &rows);
        for (const auto& row : rows)
            reports.push_back({row[0], StoredInt(row[1]), row[2], ReportCheck::Servable(row[3]), static_cast<int>(StoredInt(row[4]))});
        return failure;
    });
    return reports;
}

std::string ReportStore::ForgetDevice(const std::string& deviceKey, int64_t& removed) {
    removed = 0;
    return WithWriter([&](SqlRunner& sql) {
        std::string error = ReportSummary::Remove(deviceKey, _zone, sql);
        if (!error.empty()) return error;
        SqlRows rows;
        // RETURNING gives one row for each report deleted, which is how they are counted. Raw
        // reports dropped earlier with their day are no longer in the table and so are not in the
        // number.
        error = sql.Run("DELETE FROM reports WHERE device_key = $1 RETURNING id", {deviceKey}, &rows);
        removed = static_cast<int64_t>(rows.size());
        return error;
    });
}

std::string ReportStore::UseTimeZone(const TimeZone& zone) {
    _zone = zone;
    return WithWriter([&](SqlRunner& sql) {
        SqlRows rows;
        std::string error = sql.Run("SELECT value FROM store_settings WHERE name = 'time_zone'", {}, &rows);
        if (!error.empty()) return error;
        // A store without the setting has its days counted in UTC, so choosing UTC there changes
        // nothing and writes nothing.
        std::string before = rows.empty() ? "UTC" : rows[0][0];
        if (before == zone.Name()) return std::string();
        // Every day was counted in the zone before: they are counted afresh in this one.
        error = ReportSummary::Clear(sql);
        // Clearing, recounting and saving the name share one transaction, so a failure halfway
        // leaves the old figures with the old zone's name, and the next call tries again.
        if (error.empty()) error = ReportSummary::Rebuild(sql, zone);
        if (error.empty())
            error = sql.Run("INSERT INTO store_settings (name, value) VALUES ('time_zone', $1) "
                            "ON CONFLICT (name) DO UPDATE SET value = EXCLUDED.value",
                            {zone.Name()}, nullptr);
        return error;
    });
}

std::string ReportStore::Config(std::string& error) {
    nlohmann::ordered_json object = nlohmann::ordered_json::object();
    // Read where it is written: a change answered by PUT /api/config is served at once.
    error = WithCurrentReader([&](SqlRunner& sql) {
        SqlRows rows;
        std::string failure = sql.Run("SELECT name, value FROM config ORDER BY name", {}, &rows);
        // Values were checked before they were stored; one that is no JSON at all is left out
        // rather than making the whole answer unreadable.
        for (const auto& row : rows) {
            // The false turns exceptions off: text that cannot be parsed gives a discarded value
            // instead.
            auto value = nlohmann::ordered_json::parse(row[1], nullptr, false);
            if (!value.is_discarded()) object[row[0]] = value;
        }
        return failure;
    });
    // Invalid UTF-8 in a value is replaced while writing, where the default handler would throw.
    // The fields keep the order of the query, by name.
    return error.empty() ? object.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) : "";
}

std::string ReportStore::ChangeConfig(const std::map<std::string, std::string>& changes) {
    return WithWriter([&](SqlRunner& sql) {
        for (const auto& [name, value] : changes) {
            // The JSON text null removes the field, so a null is not stored as a value. Removing a
            // field that is not set succeeds too.
            std::string error =
                value == "null" ? sql.Run("DELETE FROM config WHERE name = $1", {name})
                                : sql.Run("INSERT INTO config (name, value) VALUES ($1, $2) "
                                          "ON CONFLICT (name) DO UPDATE SET value = EXCLUDED.value",
                                          {name, value});
            if (!error.empty()) return error;
            // The history the dashboard marks on its charts.
            using namespace std::chrono;
            int64_t now = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
            // Removals are recorded as well, with the value null. The entry is in the same
            // transaction as the change, so a failure on a later field takes back both for the
            // fields before it.
            error = sql.Run("INSERT INTO config_changes (at_ms, name, value) VALUES ($1, $2, $3)", {now, name, value});
            if (!error.empty()) return error;
        }
        return std::string();
    });
}

}  // namespace devserver
