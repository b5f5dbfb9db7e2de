#pragma once

#include <cstdint>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace devserver {

class PostgresConnection;
struct NewReport;

/// The raw reports of a PostgreSQL store, one partition of `reports` per UTC day of arrival
/// (reports_day_N, N days since 1970-01-01), so that old days are dropped whole instead of deleted
/// row by row. Which keys were stored is kept apart in `report_keys` for good, so a session
/// resent after its day was dropped is still recognised; and `raw_days` holds the oldest day whose
/// raw reports are kept: a report of an older day is counted in the summaries and not kept raw.
/// Making and dropping partitions take the same advisory lock, so processes sharing the store
/// never race on them.
class ReportPartitions {
public:
    /// The partition of `day`.
    static std::string Name(int64_t day);

    /// Makes the partitions of `days` that do not exist yet (days older than the oldest kept need
    /// none), in a short transaction of their own: never inside a batch's, which would then hold
    /// the lock on `reports` that making a partition takes until it commits.
    std::string Ensure(PostgresConnection& db, const std::set<int64_t>& days);
    /// Forgets which partitions were made (another process may have dropped some).
    void Forget();

    /// One new report's raw row.
    struct Raw {
        const NewReport* report;
        const std::string* receivedMs;
        const std::string* deliveries;
    };
    /// One more delivery of a key stored before, at `receivedMs`.
    struct Again {
        std::string key, receivedMs, deliveries;
    };
    /// Inside the batch's transaction: stores the raw rows of days still kept and counts the new
    /// deliveries of stored ones. Answers "" or the database's error; `noPartition` says the error
    /// was a day whose partition is gone or not made, which Ensure mends.
    static std::string Store(PostgresConnection& db, const std::vector<Raw>& fresh, const std::vector<Again>& again,
                             bool& noPartition);

    /// Detaches and drops the partitions of the days before `day`, and keeps no raw report of them
    /// from now on; the summaries keep every figure. `dropped` counts the days dropped.
    static std::string DropBefore(PostgresConnection& db, int64_t day, int& dropped);

    /// The SQL that turns an unpartitioned `reports` (schema version 3) into the partitioned one.
    static std::string PartitionSql();

private:
    std::mutex _mutex;
    std::set<int64_t> _ensured;  ///< days whose partition exists or is not kept
};

}  // namespace devserver
