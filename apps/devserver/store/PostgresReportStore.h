#pragma once

#include <atomic>
#include <memory>
#include <mutex>

#include "apps/devserver/store/ReportPartitions.h"
#include "apps/devserver/store/ReportStore.h"

namespace devserver {

class PostgresConnection;

/// The report store in a PostgreSQL database, shared by any number of backend processes. Each
/// report is written with one INSERT … ON CONFLICT, so that two processes taking the same session
/// key at once store it once and count both deliveries; a batch of reports is one statement and
/// one commit, with synchronous_commit on. Batches are written on kWriters connections at once
/// (the server flushes their commits together) and reads have one of their own, so that drawing
/// the dashboard does not hold up the intake; a lost connection is made again at the next call.
/// The raw reports are kept by day (ReportPartitions), the keys stored for good.
/// Given a reading database (a standby), the analyses, the dashboard and the stored reports are
/// read there, and the served configuration is read on the primary on a connection of its own.
class PostgresReportStore : public ReportStore {
public:
    static std::unique_ptr<ReportStore> Open(const std::string& conninfo, std::string& error) {
        return Open(conninfo, "", error);
    }
    /// `readConninfo` empty: the reads go to `conninfo` too.
    static std::unique_ptr<ReportStore> Open(const std::string& conninfo, const std::string& readConninfo,
                                             std::string& error);
    ~PostgresReportStore() override;

    std::string AddReports(const std::vector<NewReport>& reports, std::vector<bool>& added) override;
    std::vector<StoredReport> Reports() override;
    int64_t ReportCount() override;
    bool RefusesContent(const std::string& failure) const override;
    std::string CountAdAction(const std::string& campaign, const std::string& action) override;
    AdActionCounts AdActions() override;
    std::string Describe() const override { return _shown; }
    int ParallelWrites() const override { return kWriters; }
    ReadSource ReadsFrom() override;
    std::string DropRawReportsBefore(int64_t day, int& dropped) override;

    /// `conninfo` with any password replaced by "***".
    static std::string Redacted(const std::string& conninfo);

protected:
    std::string WithReader(const std::function<std::string(SqlRunner&)>& work) override;
    std::string WithWriter(const std::function<std::string(SqlRunner&)>& work) override;
    std::string WithCurrentReader(const std::function<std::string(SqlRunner&)>& work) override;

private:
    static constexpr int kWriters = 4;

    struct Writer {
        std::mutex mutex;
        std::unique_ptr<PostgresConnection> connection;
    };

    PostgresReportStore(const std::string& conninfo, const std::string& readConninfo);
    std::string Migrate();
    /// A write connection nobody uses now, or the next one to wait for; returned locked.
    Writer& TakeWriter(std::unique_lock<std::mutex>& lock);

    std::string _shown;
    Writer _writers[kWriters];
    std::atomic<unsigned> _nextWriter{0};
    ReportPartitions _partitions;
    std::mutex _readMutex;
    std::unique_ptr<PostgresConnection> _read;
    /// On the primary, for what must see the latest writes; null when _read is on the primary.
    std::mutex _currentMutex;
    std::unique_ptr<PostgresConnection> _current;
};

}  // namespace devserver
