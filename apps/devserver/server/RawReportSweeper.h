#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

namespace devserver {

class ReportStore;

/// Keeps the raw reports of the last `keepDays` UTC days and today: at start and then every
/// `period`, the days before are dropped from the store (ReportStore::DropRawReportsBefore), while
/// the analyses keep every figure. Several processes sweeping one store do no harm.
class RawReportSweeper {
public:
    RawReportSweeper(ReportStore& store, int keepDays, std::chrono::milliseconds period = std::chrono::hours(1));
    ~RawReportSweeper();
    RawReportSweeper(const RawReportSweeper&) = delete;
    RawReportSweeper& operator=(const RawReportSweeper&) = delete;

    /// Sweeps once now (answers "" or why it cannot), then every period on a thread of its own.
    std::string Start();
    /// The first day kept on `today` (days since 1970-01-01).
    int64_t FirstDayKept(int64_t today) const { return today - _keepDays; }

private:
    std::string Sweep();

    ReportStore& _store;
    int _keepDays;
    std::chrono::milliseconds _period;
    std::mutex _mutex;
    std::condition_variable _wake;
    bool _stopping = false;
    std::thread _thread;
};

}  // namespace devserver
