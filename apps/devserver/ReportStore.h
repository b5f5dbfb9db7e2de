#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

struct sqlite3;

namespace devserver {

/// One stored session report.
struct StoredReport {
    std::string key;
    int64_t receivedMs = 0;  ///< Unix milliseconds of the first delivery
    std::string query;       ///< the request's query, as a JSON object of its fields
    std::string body;        ///< the report as the game sent it
    int deliveries = 1;      ///< times the game sent it
};

/// What the development backend keeps, in one SQLite file: every session report under its
/// session key (a second delivery of a key is counted, never stored again) and the counts of
/// cross-promotion displays and clicks. Safe to call from the server's worker threads.
class ReportStore {
public:
    /// Opens or creates the file; `error` says why when it cannot (then ok() is false).
    explicit ReportStore(const std::string& path);
    ~ReportStore();
    ReportStore(const ReportStore&) = delete;
    ReportStore& operator=(const ReportStore&) = delete;

    bool ok() const { return _db != nullptr; }
    const std::string& error() const { return _error; }

    /// Stores a report; answers true when the key is new, false for a repeated delivery.
    /// `failure` is set when it could not be stored at all.
    bool AddReport(const std::string& key, const std::string& queryJson, const std::string& body,
                   std::string& failure);
    /// Every report, oldest first.
    std::vector<StoredReport> Reports() const;
    int ReportCount() const;

    /// Counts one cross-promotion `action` ("display", "click") of a campaign.
    void CountAdAction(const std::string& campaign, const std::string& action);
    /// campaign → action → count.
    std::map<std::string, std::map<std::string, int64_t>> AdActions() const;

private:
    mutable std::mutex _mutex;
    sqlite3* _db = nullptr;
    std::string _error;
};

}  // namespace devserver
