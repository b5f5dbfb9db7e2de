/*
 * Runs on the caller's PostgreSQL connection and answers errors as text, with "" for success. A
 * batch's days go through Ensure first, which commits the missing partitions by itself, and its
 * rows then go through Store inside the caller's transaction. Both skip the days before the mark
 * in raw_days, which DropBefore can raise but not lower. The set of ensured days lives in this
 * object alone, so after Store reports noPartition, Ensure makes that day again only once Forget
 * has been called.
 */
#include "apps/devserver/store/ReportPartitions.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "apps/devserver/report/ReportFacts.h"
#include "apps/devserver/store/PostgresConnection.h"
#include "apps/devserver/store/ReportStore.h"

namespace devserver {
namespace {

constexpr int64_t kDayMs = 86400000;
// Taken by whoever makes or drops partitions (the schema check takes 7027001).
const char* kLockSql = "SELECT pg_advisory_xact_lock(7027002);";
// Rows per statement: PostgreSQL takes at most 65535 parameters, six per row at most here.
constexpr size_t kRawRowsPerStatement = 5000;

// The day a partition's name stands for; false for a table that is not one of ours.
bool DayOfName(const std::string& name, int64_t& day) {
    const std::string prefix = "reports_day_";
    if (name.rfind(prefix, 0) != 0) return false;
    std::string digits = name.substr(prefix.size());
    bool negative = !digits.empty() && digits[0] == 'm';
    if (negative) digits.erase(0, 1);
    // At most 12 digits, so the conversion cannot overflow. For example, reports_day_m3 gives -3,
    // while reports_day_ and reports_day_3x are turned down.
    if (digits.empty() || digits.size() > 12 || digits.find_first_not_of("0123456789") != std::string::npos) return false;
    day = std::strtoll(digits.c_str(), nullptr, 10) * (negative ? -1 : 1);
    return true;
}

std::string OldestKept(PostgresConnection& db, int64_t& day) {
    PostgresResult kept = db.Exec("SELECT oldest_kept FROM raw_days;");
    if (!kept.ok()) return kept.error();
    // With no row in raw_days no day is too old: INT64_MIN / 86400000 is -106751991167, the
    // earliest day whose start in milliseconds still fits 64 bits, and the number PartitionSql
    // puts into the table.
    day = kept.rows() > 0 ? kept.Int(0, 0) : INT64_MIN / kDayMs;
    return "";
}

// Ends the transaction either way. The result of the ROLLBACK is ignored so that the caller learns
// the first error, and a COMMIT that fails counts as a failure of the whole work.
std::string Finish(PostgresConnection& db, const std::string& failure) {
    if (!failure.empty()) {
        db.Exec("ROLLBACK;");
        return failure;
    }
    PostgresResult committed = db.Exec("COMMIT;");
    return committed.ok() ? "" : committed.error();
}

int64_t DayOfMs(const std::string& ms) { return ReportFacts::DayOf(std::strtoll(ms.c_str(), nullptr, 10)); }

// `head` (…), (…) `tail` with the texts of `rows` as parameters, each column with its cast, in as
// many statements as the parameter limit asks. `noPartition` says a row's day has no partition.
std::string Rows(PostgresConnection& db, const std::string& head, const std::vector<std::vector<const std::string*>>& rows,
                 const std::vector<std::string>& casts, const std::string& tail, bool& noPartition) {
    // Placeholders are numbered through the whole statement: with six columns the second row
    // starts at $7, and 5000 rows use 30000 parameters. The numbering starts again at $1 in the
    // next statement. Without rows nothing is sent and the answer is "". The values are pointers
    // into the caller's strings, which have to stay alive and unchanged until the statement has
    // run.
    for (size_t start = 0; start < rows.size(); start += kRawRowsPerStatement) {
        size_t count = std::min(kRawRowsPerStatement, rows.size() - start);
        std::string sql = head;
        std::vector<const char*> values;
        std::vector<int> lengths;
        for (size_t i = 0; i < count; ++i) {
            sql += i ? ",(" : "(";
            for (size_t c = 0; c < casts.size(); ++c) {
                const std::string& text = *rows[start + i][c];
                values.push_back(text.c_str());
                lengths.push_back(static_cast<int>(text.size()));
                sql += (c ? ",$" : "$") + std::to_string(values.size()) + casts[c];
            }
            sql += ")";
        }
        PostgresResult result = db.Exec(sql + tail, values, lengths);
        // Statements before this one may have succeeded, so the caller's transaction has to be
        // rolled back to undo them.
        if (!result.ok()) {
            noPartition = result.state() == "23514";  // no partition of "reports" for the row
            return result.error();
        }
    }
    return "";
}

}  // namespace

// A negative day gets an m because a minus sign cannot stand in an unquoted SQL name, and this one
// is put into statements without quotes. Day 19000 gives reports_day_19000 and day -3 gives
// reports_day_m3. DayOfName reads the same form back, so the two must change together.
std::string ReportPartitions::Name(int64_t day) {
    return "reports_day_" + (day < 0 ? "m" + std::to_string(-day) : std::to_string(day));
}

std::string ReportPartitions::Ensure(PostgresConnection& db, const std::set<int64_t>& days) {
    // Held through the database work too, so a second thread asking for the same day waits and
    // then finds it in the set.
    std::lock_guard<std::mutex> lock(_mutex);
    std::vector<int64_t> missing;
    for (int64_t day : days)
        if (!_ensured.count(day)) missing.push_back(day);
    if (missing.empty()) return "";
    // Opens its own transaction, so the connection must not be inside one already: the COMMIT in
    // Finish would end the outer one early.
    PostgresResult begun = db.Exec("BEGIN;");
    if (!begun.ok()) return begun.error();
    PostgresResult locked = db.Exec(kLockSql);
    if (!locked.ok()) return Finish(db, locked.error());
    int64_t oldest = 0;
    // Read only after the advisory lock is held, so DropBefore in another process cannot move the
    // mark between this read and the making of the tables.
    std::string failure = OldestKept(db, oldest);
    for (int64_t day : missing) {
        if (!failure.empty() || day < oldest) continue;  // an older day keeps no raw reports
        // The upper bound is exclusive in PostgreSQL, so neighbouring days meet without overlap:
        // day 1 takes the times from 86400000 up to, but not including, 172800000.
        PostgresResult made = db.Exec("CREATE TABLE IF NOT EXISTS " + Name(day) + " PARTITION OF reports FOR VALUES FROM (" +
                                      std::to_string(day * kDayMs) + ") TO (" + std::to_string((day + 1) * kDayMs) + ");");
        if (!made.ok()) failure = made.error();
    }
    failure = Finish(db, failure);
    // Remembered only after the commit, since a rollback takes the new tables away again. Days
    // skipped as too old are remembered as well, which spares later batches the transaction and
    // the lock.
    if (failure.empty()) _ensured.insert(missing.begin(), missing.end());
    return failure;
}

void ReportPartitions::Forget() {
    std::lock_guard<std::mutex> lock(_mutex);
    _ensured.clear();
}

std::string ReportPartitions::Store(PostgresConnection& db, const std::vector<Raw>& fresh, const std::vector<Again>& again,
                                    bool& noPartition) {
    noPartition = false;
    int64_t oldest = 0;
    // Read again although Ensure did so, because days may have been dropped between its
    // transaction and this one.
    std::string failure = OldestKept(db, oldest);
    if (!failure.empty()) return failure;

    // These rows hold pointers into fresh and again, not copies, so long bodies are not
    // duplicated.
    std::vector<std::vector<const std::string*>> inserted, counted;
    for (const Raw& raw : fresh)
        if (DayOfMs(*raw.receivedMs) >= oldest)
            inserted.push_back({&raw.report->key, &raw.report->deviceKey, raw.receivedMs, &raw.report->queryJson,
                                &raw.report->body, raw.deliveries});
    for (const Again& row : again)
        if (DayOfMs(row.receivedMs) >= oldest) counted.push_back({&row.key, &row.receivedMs, &row.deliveries});
    failure = Rows(db, "INSERT INTO reports (session_key, device_key, received_ms, query, body, deliveries) VALUES ",
                   inserted, {"", "", "", "", "", ""}, ";", noPartition);
    if (!failure.empty()) return failure;
    // A VALUES list in FROM has no target columns to take its types from, as the INSERT above
    // does, hence the casts. PostgreSQL updates a row once per statement however many rows of v
    // match it, so several deliveries of one key have to arrive summed in a single entry. A row
    // whose raw report is absent matches nothing and is no error.
    return Rows(db, "UPDATE reports AS r SET deliveries = r.deliveries + v.n FROM (VALUES ", counted,
                {"::text", "::bigint", "::bigint"},
                ") AS v (k, ms, n) WHERE r.session_key = v.k AND r.received_ms = v.ms;", noPartition);
}

std::string ReportPartitions::DropBefore(PostgresConnection& db, int64_t day, int& dropped) {
    dropped = 0;
    PostgresResult begun = db.Exec("BEGIN;");
    if (!begun.ok()) return begun.error();
    PostgresResult locked = db.Exec(kLockSql);
    if (!locked.ok()) return Finish(db, locked.error());
    std::string dayText = std::to_string(day);
    // The mark rises in the same transaction as the drops, so both take effect or neither does.
    // GREATEST keeps it from falling: with the mark at 12, a call for day 10 leaves 12.
    PostgresResult moved = db.Exec("UPDATE raw_days SET oldest_kept = GREATEST(oldest_kept, $1::bigint);", {dayText.c_str()},
                                   {static_cast<int>(dayText.size())});
    if (!moved.ok()) return Finish(db, moved.error());
    PostgresResult parts = db.Exec(
        "SELECT c.relname FROM pg_inherits i JOIN pg_class c ON c.oid = i.inhrelid"
        " WHERE i.inhparent = 'reports'::regclass ORDER BY c.relname;");
    if (!parts.ok()) return Finish(db, parts.error());
    int count = 0;
    for (int r = 0; r < parts.rows(); ++r) {
        int64_t partDay = 0;
        if (!DayOfName(parts.Text(r, 0), partDay) || partDay >= day) continue;
        // The name is made again from the number, never taken from the catalogue as it stands.
        std::string name = Name(partDay);
        PostgresResult detached = db.Exec("ALTER TABLE reports DETACH PARTITION " + name + ";");
        if (!detached.ok()) return Finish(db, detached.error());
        PostgresResult gone = db.Exec("DROP TABLE " + name + ";");
        if (!gone.ok()) return Finish(db, gone.error());
        ++count;
    }
    std::string failure = Finish(db, "");
    // Counted for the caller only once committed; after any failure dropped stays 0, as the
    // rollback brings the tables back.
    if (failure.empty()) dropped = count;
    return failure;
}

// Several statements in one string, whose order matters: the old table is renamed to free its
// name, and the partitions must exist before the rows are copied. PostgreSQL wants the partition
// column in every unique key, so UNIQUE (session_key, received_ms) cannot keep a session key
// single by itself; the primary key of report_keys does that. Rounding down puts a time of -1 ms
// into day -1, where integer division would give 0. The copied ids are kept, and setval makes the
// next one the highest plus 1, or 1 for an empty table.
std::string ReportPartitions::PartitionSql() {
    // Days of the stored reports are found with numeric division, exact for every 64-bit time.
    return "ALTER TABLE reports RENAME TO reports_before_days;"
           "ALTER INDEX reports_by_device RENAME TO reports_before_days_by_device;"
           "ALTER INDEX reports_by_time RENAME TO reports_before_days_by_time;"
           "CREATE TABLE report_keys (session_key TEXT PRIMARY KEY, received_ms BIGINT NOT NULL, deliveries BIGINT NOT NULL);"
           "CREATE TABLE raw_days (oldest_kept BIGINT NOT NULL);"
           "INSERT INTO raw_days (oldest_kept) VALUES (-106751991167);"
           "CREATE TABLE reports (id BIGINT GENERATED BY DEFAULT AS IDENTITY, session_key TEXT NOT NULL,"
           " received_ms BIGINT NOT NULL, query TEXT NOT NULL, body TEXT NOT NULL, deliveries BIGINT NOT NULL DEFAULT 1,"
           " device_key TEXT NOT NULL DEFAULT '', UNIQUE (session_key, received_ms)) PARTITION BY RANGE (received_ms);"
           "DO $$ DECLARE d BIGINT; BEGIN"
           " FOR d IN SELECT DISTINCT floor(received_ms::numeric / 86400000)::bigint FROM reports_before_days LOOP"
           "  EXECUTE format('CREATE TABLE %I PARTITION OF reports FOR VALUES FROM (%s) TO (%s)',"
           "   'reports_day_' || CASE WHEN d < 0 THEN 'm' || (-d)::text ELSE d::text END, d * 86400000, (d + 1) * 86400000);"
           " END LOOP; END $$;"
           "INSERT INTO reports (id, session_key, received_ms, query, body, deliveries, device_key)"
           " SELECT id, session_key, received_ms, query, body, deliveries, device_key FROM reports_before_days;"
           "INSERT INTO report_keys (session_key, received_ms, deliveries)"
           " SELECT session_key, received_ms, deliveries FROM reports_before_days;"
           "SELECT setval(pg_get_serial_sequence('reports', 'id'),"
           " coalesce((SELECT max(id) FROM reports_before_days), 0) + 1, false);"
           "DROP TABLE reports_before_days;"
           "CREATE INDEX reports_by_id ON reports (id);"
           "CREATE INDEX reports_by_device ON reports (device_key);"
           "CREATE INDEX reports_by_time ON reports (received_ms);";
}

}  // namespace devserver
