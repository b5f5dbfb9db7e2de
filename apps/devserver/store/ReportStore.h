#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "apps/devserver/report/TimeZone.h"

namespace devserver {

class SqlRunner;

/// One stored session report.
struct StoredReport {
    std::string key;
    int64_t receivedMs = 0;  ///< Unix milliseconds of the first delivery
    std::string query;       ///< the request's query, as a JSON object of its fields
    std::string body;        ///< the report as the game sent it
    int deliveries = 1;      ///< times the game sent it
};

/// A report on its way into the store.
struct NewReport {
    std::string key;        ///< the session key: one stored report per key
    std::string deviceKey;  ///< the device that sent it
    std::string queryJson;
    std::string body;
    int64_t receivedMs = 0;  ///< when it arrived, in Unix milliseconds; 0: now
};

/// campaign → action → count.
using AdActionCounts = std::map<std::string, std::map<std::string, int64_t>>;

/// Where the analyses and the dashboard read from.
struct ReadSource {
    bool separate = false;     ///< a reading database was given (--read-db)
    bool standby = false;      ///< it is a standby server now, behind the primary by lagSeconds
    double lagSeconds = 0;     ///< how long ago the last change it has applied was made on the primary
    std::string problem;       ///< why it could not be asked ("" when it could)
};

/// What the publisher's backend keeps: every session report under its session key (a second
/// delivery of a key is counted, never stored again) and the counts of cross-promotion actions.
/// One schema for every kind of store, created or brought up to date when the store opens.
/// Safe to call from the server's worker threads, and from several processes on one database.
class ReportStore {
public:
    /// Opens `db`: a PostgreSQL connection string (a postgresql:// URI or libpq's key=value
    /// form) or else the path of a SQLite file. Null, with `error` saying why, when it cannot.
    static std::unique_ptr<ReportStore> Open(const std::string& db, std::string& error);
    /// The same, with the analyses' and the dashboard's reads sent to `readDb` (a standby of a
    /// PostgreSQL `db`), so that drawing them never takes the intake's server.
    static std::unique_ptr<ReportStore> Open(const std::string& db, const std::string& readDb, std::string& error);
    /// Whether `db` names a PostgreSQL database rather than a SQLite file.
    static bool IsPostgres(const std::string& db);

    virtual ~ReportStore() = default;

    /// Stores `reports` in one transaction, durably before it returns. `added[i]` says whether
    /// reports[i] was the first delivery of its key. Answers "" or why nothing was stored.
    virtual std::string AddReports(const std::vector<NewReport>& reports, std::vector<bool>& added) = 0;
    /// Every report, oldest first; a body nesting deeper than a report may is withheld
    /// (ReportCheck::Servable).
    virtual std::vector<StoredReport> Reports() = 0;
    /// The `count` latest reports, newest first (withheld as Reports() does).
    std::vector<StoredReport> LatestReports(size_t count);
    /// Up to `limit` reports stored after the one of session key `after` ("": from the first),
    /// oldest first, withheld as Reports() does; `error` says why when they cannot be read (an
    /// `after` no report has included).
    std::vector<StoredReport> ReportsPage(const std::string& after, size_t limit, std::string& error);
    virtual int64_t ReportCount() = 0;
    /// Counts one cross-promotion `action` ("request", "display", "click") of a campaign; answers
    /// "" or why it was not counted.
    virtual std::string CountAdAction(const std::string& campaign, const std::string& action) = 0;
    virtual AdActionCounts AdActions() = 0;
    /// Whether `failure`, as AddReports answered it, is the database refusing what the reports hold
    /// (a text or value it cannot take) rather than the store failing: sent again, they would be
    /// refused again.
    virtual bool RefusesContent(const std::string& failure) const { (void)failure; return false; }
    /// How many AddReports calls may usefully run at once (each commit waits for the disk, and a
    /// server store takes several commits in one flush).
    virtual int ParallelWrites() const { return 1; }
    /// Where the reports are kept, fit to be shown (no password).
    virtual std::string Describe() const = 0;
    /// Where the analyses are read from now; a store read where it is written answers the default.
    virtual ReadSource ReadsFrom() { return {}; }
    /// Drops the raw reports of the UTC days before `day` (days since 1970-01-01) and keeps none
    /// of them that arrive later; the analyses keep every figure, and a key stored before is still
    /// stored once. `dropped` counts the days dropped. Answers "" or why nothing was dropped.
    virtual std::string DropRawReportsBefore(int64_t day, int& dropped);

    /// The configuration served to the games: a JSON object of the fields set, by the
    /// configuration record's member names. "" with `error` set when it cannot be read.
    std::string Config(std::string& error);
    /// Sets each field of `changes` (name → JSON text of its value; "null" removes the field) in
    /// one transaction; answers "" or why nothing was changed. The caller checks the values.
    std::string ChangeConfig(const std::map<std::string, std::string>& changes);

    /// Removes every report of device `deviceKey` and every figure drawn from them, in one
    /// transaction (ReportSummary::Remove). Answers "" or why nothing was removed; `removed` is
    /// how many.
    std::string ForgetDevice(const std::string& deviceKey, int64_t& removed);

    /// Days follow `zone` from now on; a store whose days followed another has its analyses
    /// counted afresh. Answers "" or why the zone cannot be used.
    std::string UseTimeZone(const TimeZone& zone);
    const TimeZone& zone() const { return _zone; }

    /// One report in a transaction of its own; answers whether its key was new. `failure` is set
    /// when it could not be stored.
    bool AddReport(const NewReport& report, std::string& failure);

    /// Runs `work` on the connection that reads, under its lock; answers what `work` answers, or
    /// why it could not run. A store without SQL of its own (one wrapping another) has none.
    virtual std::string WithReader(const std::function<std::string(SqlRunner&)>&) { return kNoSql; }

protected:
    /// As WithReader, on a connection that sees every write already answered (never a standby's).
    virtual std::string WithCurrentReader(const std::function<std::string(SqlRunner&)>& work) { return WithReader(work); }
    /// Runs `work` in a transaction on the connection that writes, committed when `work` answers ""
    /// and rolled back otherwise.
    virtual std::string WithWriter(const std::function<std::string(SqlRunner&)>&) { return kNoSql; }

private:
    TimeZone _zone;
    static inline const std::string kNoSql = "this store keeps no analyses nor configuration";
};

}  // namespace devserver
