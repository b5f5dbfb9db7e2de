#include "apps/devserver/store/PostgresReportStore.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>

#include "apps/devserver/store/PostgresConnection.h"
#include "apps/devserver/store/ReportPartitions.h"
#include "apps/devserver/report/ReportCheck.h"
#include "apps/devserver/report/ReportFacts.h"
#include "apps/devserver/store/ReportSummary.h"
#include "apps/devserver/store/SqlRunner.h"
#include "apps/devserver/store/StoreSchema.h"

namespace devserver {
namespace {

int64_t WallClockMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// Rows per statement: PostgreSQL takes at most 65535 parameters, three per row here.
constexpr size_t kRowsPerStatement = 5000;

// One row of a batch: a session key with every delivery of it in the batch.
struct Row {
    const NewReport* first;
    int deliveries;
};

// The keys stored for good: one row per key, however long its raw report is kept.
std::string KeysSql(size_t rows) {
    std::string sql = "INSERT INTO report_keys (session_key, received_ms, deliveries) VALUES ";
    for (size_t i = 0; i < rows; ++i) {
        size_t p = i * 3;
        sql += (i ? ",($" : "($") + std::to_string(p + 1) + ",$" + std::to_string(p + 2) + ",$" + std::to_string(p + 3) + ")";
    }
    return sql + " ON CONFLICT (session_key) DO UPDATE SET deliveries = report_keys.deliveries + EXCLUDED.deliveries"
                 " RETURNING session_key, deliveries, received_ms";
}

class PostgresRunner : public SqlRunner {
public:
    explicit PostgresRunner(PostgresConnection& db) : _db(db) {}
    std::string Run(const std::string& sql, const std::vector<SqlValue>& params, SqlRows* rows) override {
        std::vector<std::string> texts;
        texts.reserve(params.size());
        for (const SqlValue& param : params) {
            if (auto* number = std::get_if<int64_t>(&param)) texts.push_back(std::to_string(*number));
            else if (auto* real = std::get_if<double>(&param)) {
                char text[40];
                std::snprintf(text, sizeof text, "%.17g", *real);
                texts.push_back(text);
            } else texts.push_back(std::get<std::string>(param));
        }
        std::vector<const char*> values;
        std::vector<int> lengths;
        for (const std::string& text : texts) values.push_back(text.c_str()), lengths.push_back(static_cast<int>(text.size()));
        PostgresResult result = _db.Exec(sql, values, lengths);
        if (!result.ok()) return result.error();
        if (rows)
            for (int r = 0; r < result.rows(); ++r) {
                std::vector<std::string>& row = rows->emplace_back();
                for (int c = 0; c < result.columns(); ++c) row.push_back(result.Text(r, c));
            }
        return "";
    }
    StoreSchema::Dialect dialect() const override { return StoreSchema::Dialect::Postgres; }

private:
    PostgresConnection& _db;
};

}  // namespace

std::string PostgresReportStore::Redacted(const std::string& conninfo) {
    std::string shown = conninfo;
    if (shown.rfind("postgres", 0) == 0) {
        // scheme://user:password@host…: the password is between the first ':' after the scheme and '@'.
        size_t start = shown.find("://");
        size_t at = shown.find('@', start == std::string::npos ? 0 : start + 3);
        size_t colon = start == std::string::npos ? std::string::npos : shown.find(':', start + 3);
        if (at != std::string::npos && colon != std::string::npos && colon < at)
            shown.replace(colon + 1, at - colon - 1, "***");
        for (size_t p = shown.find("password="); p != std::string::npos; p = shown.find("password=", p + 1)) {
            size_t end = shown.find('&', p);
            shown.replace(p + 9, (end == std::string::npos ? shown.size() : end) - p - 9, "***");
        }
        return shown;
    }
    for (size_t p = shown.find("password"); p != std::string::npos; p = shown.find("password", p + 1)) {
        size_t equals = shown.find_first_not_of(' ', p + 8);
        if (equals == std::string::npos || shown[equals] != '=') continue;
        size_t value = shown.find_first_not_of(' ', equals + 1);
        if (value == std::string::npos) break;
        size_t end = value;
        if (shown[value] == '\'') {
            for (end = value + 1; end < shown.size() && shown[end] != '\''; ++end)
                if (shown[end] == '\\') ++end;
            end = std::min(end + 1, shown.size());
        } else {
            // As libpq reads it: up to white space, a backslash taking the character after it.
            for (end = value; end < shown.size() && !std::isspace(static_cast<unsigned char>(shown[end])); ++end)
                if (shown[end] == '\\') ++end;
            end = std::min(end, shown.size());
        }
        shown.replace(value, end - value, "***");
    }
    return shown;
}

PostgresReportStore::PostgresReportStore(const std::string& conninfo, const std::string& readConninfo)
    : _shown(Redacted(conninfo)),
      _read(std::make_unique<PostgresConnection>(readConninfo.empty() ? conninfo : readConninfo)) {
    for (Writer& writer : _writers) writer.connection = std::make_unique<PostgresConnection>(conninfo);
    if (!readConninfo.empty()) {
        _current = std::make_unique<PostgresConnection>(conninfo);
        _shown += " (reads from " + Redacted(readConninfo) + ")";
    }
}

PostgresReportStore::Writer& PostgresReportStore::TakeWriter(std::unique_lock<std::mutex>& lock) {
    unsigned start = _nextWriter++;
    for (unsigned i = 0; i < kWriters; ++i) {
        Writer& writer = _writers[(start + i) % kWriters];
        lock = std::unique_lock<std::mutex>(writer.mutex, std::try_to_lock);
        if (lock.owns_lock()) return writer;
    }
    Writer& writer = _writers[start % kWriters];
    lock = std::unique_lock<std::mutex>(writer.mutex);
    return writer;
}

PostgresReportStore::~PostgresReportStore() = default;

std::unique_ptr<ReportStore> PostgresReportStore::Open(const std::string& conninfo, const std::string& readConninfo,
                                                       std::string& error) {
    if (!readConninfo.empty() && !ReportStore::IsPostgres(readConninfo)) {
        error = "the reading database " + Redacted(readConninfo) + " is no PostgreSQL connection string";
        return nullptr;
    }
    std::unique_ptr<PostgresReportStore> store(new PostgresReportStore(conninfo, readConninfo));
    std::string why = store->_writers[0].connection->Connect();
    if (!why.empty()) {
        error = "cannot connect to PostgreSQL at " + Redacted(conninfo) + ": " + why;
        return nullptr;
    }
    if (!readConninfo.empty()) {
        why = store->_read->Connect();
        if (!why.empty()) {
            error = "cannot connect to the reading database " + Redacted(readConninfo) + ": " + why;
            return nullptr;
        }
    }
    error = store->Migrate();
    if (!error.empty()) return nullptr;
    return store;
}

std::string PostgresReportStore::Migrate() {
    std::lock_guard<std::mutex> lock(_writers[0].mutex);
    PostgresConnection& db = *_writers[0].connection;
    auto fail = [&](const std::string& what, const PostgresResult& result) {
        db.Exec("ROLLBACK;");
        return what + " in " + _shown + ": " + result.error();
    };
    PostgresResult begun = db.Exec("BEGIN;");
    if (!begun.ok()) return "cannot start the schema check in " + _shown + ": " + begun.error();
    // Processes started together take turns here: the first brings the schema up to date, the
    // others find it done.
    PostgresResult locked = db.Exec("SELECT pg_advisory_xact_lock(7027001);");
    if (!locked.ok()) return fail("cannot lock the schema", locked);
    PostgresResult tables = db.Exec("SELECT to_regclass('schema_version') IS NOT NULL, to_regclass('reports') IS NOT NULL;");
    if (!tables.ok()) return fail("cannot read the schema", tables);
    int version = 0;
    if (tables.Text(0, 0) == "t") {
        PostgresResult read = db.Exec("SELECT version FROM schema_version;");
        if (!read.ok()) return fail("cannot read the schema version", read);
        version = read.rows() > 0 ? static_cast<int>(read.Int(0, 0)) : 0;
    } else if (tables.Text(0, 1) == "t") {
        version = 1;
    }
    std::string refusal = StoreSchema::Refusal(version, _shown);
    if (!refusal.empty()) {
        db.Exec("ROLLBACK;");
        return refusal;
    }
    for (int step = version + 1; step <= StoreSchema::kVersion; ++step) {
        PostgresResult done = db.Exec(StoreSchema::Step(step, StoreSchema::Dialect::Postgres));
        if (!done.ok()) return fail("cannot reach schema version " + std::to_string(step), done);
    }
    if (version < StoreSchema::kSummaryRecounted) {
        PostgresRunner runner(db);
        std::string error = ReportSummary::Rebuild(runner, zone());
        if (!error.empty()) {
            db.Exec("ROLLBACK;");
            return "cannot count the stored reports of " + _shown + " into the analyses: " + error;
        }
    }
    if (version < StoreSchema::kVersion) {
        PostgresResult recorded = db.Exec(StoreSchema::Record(StoreSchema::kVersion));
        if (!recorded.ok()) return fail("cannot record the schema version", recorded);
    }
    PostgresResult committed = db.Exec("COMMIT;");
    if (!committed.ok()) return "cannot bring " + _shown + " up to date: " + committed.error();
    return "";
}

std::string PostgresReportStore::AddReports(const std::vector<NewReport>& reports, std::vector<bool>& added) {
    added.assign(reports.size(), false);
    if (reports.empty()) return "";
    // One row per key (a statement may not touch a row twice), in key order, so that two
    // processes writing overlapping batches lock their rows in the same order and never deadlock.
    std::map<std::string, Row> rows;
    for (const NewReport& report : reports) {
        auto [row, fresh] = rows.try_emplace(report.key, Row{&report, 0});
        ++row->second.deliveries;
    }
    int64_t nowMs = WallClockMs();
    std::vector<std::string> counts, received;
    counts.reserve(rows.size());
    received.reserve(rows.size());
    for (const auto& entry : rows) {
        counts.push_back(std::to_string(entry.second.deliveries));
        int64_t at = entry.second.first->receivedMs;
        received.push_back(std::to_string(at ? at : nowMs));
    }

    std::set<int64_t> days;
    for (const std::string& ms : received) days.insert(ReportFacts::DayOf(std::strtoll(ms.c_str(), nullptr, 10)));

    struct Stored {
        int64_t deliveries;
        std::string receivedMs;
    };
    std::map<std::string, Stored> stored;
    std::unique_lock<std::mutex> lock;
    PostgresConnection& db = *TakeWriter(lock).connection;
    std::string failure;
    for (int attempt = 0; attempt < 2; ++attempt) {
        stored.clear();
        failure = _partitions.Ensure(db, days);
        if (!failure.empty()) return failure;
        PostgresResult begun = db.Exec("BEGIN;");
        if (!begun.ok()) return begun.error();
        auto row = rows.begin();
        size_t index = 0;
        while (row != rows.end() && failure.empty()) {
            size_t count = std::min(kRowsPerStatement, rows.size() - index);
            std::vector<const char*> values;
            std::vector<int> lengths;
            values.reserve(count * 3);
            for (size_t i = 0; i < count; ++i, ++row, ++index) {
                const std::string* texts[] = {&row->first, &received[index], &counts[index]};
                for (const std::string* text : texts) {
                    values.push_back(text->c_str());
                    lengths.push_back(static_cast<int>(text->size()));
                }
            }
            PostgresResult result = db.Exec(KeysSql(count), values, lengths);
            if (!result.ok()) {
                failure = result.error();
                // A deadlock or serialization failure is worth one more try; anything else is not.
                if (result.state() != "40P01" && result.state() != "40001") attempt = 1;
                break;
            }
            for (int r = 0; r < result.rows(); ++r) stored[result.Text(r, 0)] = {result.Int(r, 1), result.Text(r, 2)};
        }
        if (failure.empty()) {
            // The raw rows: new keys stored, and more deliveries of stored ones counted.
            std::vector<ReportPartitions::Raw> fresh;
            std::vector<ReportPartitions::Again> again;
            size_t i = 0;
            for (auto entry = rows.begin(); entry != rows.end(); ++entry, ++i) {
                const Stored& now = stored[entry->first];
                if (now.deliveries == entry->second.deliveries) fresh.push_back({entry->second.first, &received[i], &counts[i]});
                else again.push_back({entry->first, now.receivedMs, counts[i]});
            }
            bool noPartition = false;
            failure = ReportPartitions::Store(db, fresh, again, noPartition);
            // A day dropped or not made since Ensure looked: made (or skipped) at the next try.
            if (noPartition) _partitions.Forget();
        }
        if (failure.empty()) {
            // A key is new when its count in the store is exactly the deliveries of this batch:
            // the first of them is the one that added it.
            std::map<std::string, bool> firstSeen;
            std::vector<ReportFacts> facts;
            added.assign(reports.size(), false);
            for (size_t i = 0; i < reports.size(); ++i) {
                const NewReport& report = reports[i];
                if (firstSeen.count(report.key)) continue;
                firstSeen[report.key] = true;
                auto found = stored.find(report.key);
                added[i] = found != stored.end() && found->second.deliveries == rows[report.key].deliveries;
                if (added[i])
                    facts.push_back(ReportFacts::Of(report.body, report.deviceKey,
                                                    report.receivedMs ? report.receivedMs : nowMs, report.queryJson, zone()));
            }
            PostgresRunner runner(db);
            std::string summary = ReportSummary::Add(facts, runner);
            if (!summary.empty()) failure = summary;
        }
        if (failure.empty()) {
            PostgresResult committed = db.Exec("COMMIT;");
            if (!committed.ok()) failure = committed.error();
        } else {
            db.Exec("ROLLBACK;");
        }
        if (failure.empty()) break;
    }
    if (!failure.empty()) added.assign(reports.size(), false);
    return failure;
}

// Data exceptions (22), integrity violations (23) and program limits (54) are what a statement
// holds; every other class is the server's or the connection's.
bool PostgresReportStore::RefusesContent(const std::string& failure) const {
    for (const char* kind : {"(SQLSTATE 22", "(SQLSTATE 23", "(SQLSTATE 54"})
        if (failure.find(kind) != std::string::npos) return true;
    return false;
}

std::string PostgresReportStore::WithReader(const std::function<std::string(SqlRunner&)>& work) {
    std::lock_guard<std::mutex> lock(_readMutex);
    PostgresRunner runner(*_read);
    return work(runner);
}

std::string PostgresReportStore::DropRawReportsBefore(int64_t day, int& dropped) {
    std::unique_lock<std::mutex> lock;
    std::string failure = ReportPartitions::DropBefore(*TakeWriter(lock).connection, day, dropped);
    _partitions.Forget();
    return failure;
}

std::string PostgresReportStore::WithCurrentReader(const std::function<std::string(SqlRunner&)>& work) {
    if (!_current) return WithReader(work);
    std::lock_guard<std::mutex> lock(_currentMutex);
    PostgresRunner runner(*_current);
    return work(runner);
}

ReadSource PostgresReportStore::ReadsFrom() {
    ReadSource source;
    source.separate = _current != nullptr;
    std::lock_guard<std::mutex> lock(_readMutex);
    // A standby that has replayed all it received is as current as the primary however long ago
    // its last change was; otherwise it is behind by the age of the last change it replayed.
    PostgresResult result = _read->Exec(
        "SELECT pg_is_in_recovery(), CASE WHEN NOT pg_is_in_recovery() THEN 0"
        " WHEN pg_last_wal_receive_lsn() IS NOT DISTINCT FROM pg_last_wal_replay_lsn() THEN 0"
        " ELSE coalesce(extract(epoch FROM clock_timestamp() - pg_last_xact_replay_timestamp()), 0) END;");
    if (!result.ok() || result.rows() == 0) {
        source.problem = result.error();
        return source;
    }
    source.standby = result.Text(0, 0) == "t";
    source.lagSeconds = std::max(0.0, std::strtod(result.Text(0, 1).c_str(), nullptr));
    // A reading connection that found no standby (none answered, or its own was promoted since)
    // looks again at the next read, so the reads go back to a standby once one streams.
    if (source.separate && !source.standby) _read->Disconnect();
    return source;
}

std::string PostgresReportStore::WithWriter(const std::function<std::string(SqlRunner&)>& work) {
    std::unique_lock<std::mutex> lock;
    PostgresConnection& db = *TakeWriter(lock).connection;
    PostgresResult begun = db.Exec("BEGIN;");
    if (!begun.ok()) return begun.error();
    PostgresRunner runner(db);
    std::string error = work(runner);
    if (error.empty()) {
        PostgresResult committed = db.Exec("COMMIT;");
        if (committed.ok()) return "";
        error = committed.error();
    }
    db.Exec("ROLLBACK;");
    return error;
}

std::vector<StoredReport> PostgresReportStore::Reports() {
    std::lock_guard<std::mutex> lock(_readMutex);
    std::vector<StoredReport> reports;
    PostgresResult result = _read->Exec("SELECT session_key, received_ms, query, body, deliveries FROM reports ORDER BY id;");
    if (!result.ok()) return reports;
    reports.reserve(static_cast<size_t>(result.rows()));
    for (int r = 0; r < result.rows(); ++r)
        reports.push_back({result.Text(r, 0), result.Int(r, 1), result.Text(r, 2),
                           ReportCheck::Servable(result.Text(r, 3)), static_cast<int>(result.Int(r, 4))});
    return reports;
}

int64_t PostgresReportStore::ReportCount() {
    std::lock_guard<std::mutex> lock(_readMutex);
    PostgresResult result = _read->Exec("SELECT count(*) FROM reports;");
    return result.ok() && result.rows() > 0 ? result.Int(0, 0) : 0;
}

std::string PostgresReportStore::CountAdAction(const std::string& campaign, const std::string& action) {
    std::unique_lock<std::mutex> lock;
    PostgresResult counted = TakeWriter(lock).connection->Exec("INSERT INTO ad_actions (campaign, action, count) VALUES ($1, $2, 1) "
                 "ON CONFLICT (campaign, action) DO UPDATE SET count = ad_actions.count + 1;",
                 {campaign.c_str(), action.c_str()}, {static_cast<int>(campaign.size()), static_cast<int>(action.size())});
    return counted.ok() ? "" : counted.error();
}

AdActionCounts PostgresReportStore::AdActions() {
    std::lock_guard<std::mutex> lock(_readMutex);
    AdActionCounts actions;
    PostgresResult result = _read->Exec("SELECT campaign, action, count FROM ad_actions;");
    if (!result.ok()) return actions;
    for (int r = 0; r < result.rows(); ++r) actions[result.Text(r, 0)][result.Text(r, 1)] = result.Int(r, 2);
    return actions;
}

}  // namespace devserver
