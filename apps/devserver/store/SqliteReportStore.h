#pragma once

#include <mutex>

#include "apps/devserver/store/ReportStore.h"

struct sqlite3;

namespace devserver {

/// The report store in one SQLite file (WAL; every commit synced, so a stored report survives a
/// crash of the machine too). Several processes may share the file; writes take turns.
class SqliteReportStore : public ReportStore {
public:
    static std::unique_ptr<ReportStore> Open(const std::string& path, std::string& error);
    ~SqliteReportStore() override;

    std::string AddReports(const std::vector<NewReport>& reports, std::vector<bool>& added) override;
    std::vector<StoredReport> Reports() override;
    int64_t ReportCount() override;
    std::string CountAdAction(const std::string& campaign, const std::string& action) override;
    AdActionCounts AdActions() override;
    std::string Describe() const override { return _path; }

protected:
    std::string WithReader(const std::function<std::string(SqlRunner&)>& work) override;
    std::string WithWriter(const std::function<std::string(SqlRunner&)>& work) override;

private:
    SqliteReportStore(sqlite3* db, std::string path) : _db(db), _path(std::move(path)) {}
    std::string Migrate();
    bool Exec(const std::string& sql, std::string& error);

    std::mutex _mutex;
    sqlite3* _db;
    std::string _path;
};

}  // namespace devserver
