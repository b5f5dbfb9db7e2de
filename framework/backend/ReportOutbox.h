#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

struct sqlite3;

namespace Varnel::Pubkit {

/// Session reports waiting for the backend's acknowledgement, kept in a small SQLite file beside
/// the preferences so that a report posted while the network is down, or when the process ends
/// before the answer, is sent again at a later start. Each report is kept under its session key
/// until the backend has taken it, however many sends fail and however long that lasts. It is
/// dropped only when the backend refuses it for what it is (Refused), or when the outbox is full
/// (`kMaxReports`) and it is the oldest; each drop is logged and counted, and the count travels
/// in the next report (Dropped, Add).
/// A file that is damaged or not an outbox is moved aside (logged) and a fresh one made; one that
/// cannot be used now (a full disk, a read-only folder, an I/O error) is left for the next launch,
/// and this run's reports wait in memory.
/// Main thread only; every change is one short transaction.
class ReportOutbox {
public:
    static constexpr int kMaxReports = 50;

    struct Entry {
        std::string key;
        std::string url;
        std::string body;
        int64_t created = 0;  ///< Unix seconds
        int tries = 0;        ///< failed sends so far (told, never held against it)
    };

    /// Unix seconds now; tests replace it.
    using Now = std::function<int64_t()>;

    explicit ReportOutbox(std::string path, Now now = nullptr);
    ~ReportOutbox();
    ReportOutbox(const ReportOutbox&) = delete;
    ReportOutbox& operator=(const ReportOutbox&) = delete;

    /// Keeps a report until it is delivered; a second report under the same key replaces the first.
    /// `dropsTold` drops (of Dropped) are counted in it: they leave the count with it, at once.
    bool Add(const std::string& key, const std::string& url, const std::string& body, int dropsTold = 0);
    /// The backend took the report: it leaves the outbox.
    void Delivered(const std::string& key);
    /// A send failed (no answer, a time-out, 408, 429, a server error): counted, and kept.
    void Failed(const std::string& key);
    /// The backend refused the report for what it is (`why`, for the log): it is dropped.
    void Refused(const std::string& key, const std::string& why);
    /// Reports dropped and not yet told in a report.
    int Dropped() const;
    /// Up to `limit` waiting reports, oldest first, leaving out the keys in `skip`.
    std::vector<Entry> Waiting(size_t limit, const std::set<std::string>& skip = {});
    /// Reports kept.
    int Count() const;
    /// False when no file could be used at all: the outbox then lives in memory for this run.
    bool persistent() const { return _persistent; }
    const std::string& path() const { return _path; }

private:
    bool Open(std::string& why, bool& damaged);
    void Close();
    bool MoveAside(const std::string& why);
    bool Exec(const char* sql);
    void DropBeyondCapacity();
    void CountDrop();
    void Compact();

    std::string _path;
    Now _now;
    sqlite3* _db = nullptr;
    bool _persistent = false;
};

}  // namespace Varnel::Pubkit
