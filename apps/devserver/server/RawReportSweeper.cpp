#include "apps/devserver/server/RawReportSweeper.h"

#include <cstdio>
#include <ctime>

#include "apps/devserver/report/ReportFacts.h"
#include "apps/devserver/store/ReportStore.h"

namespace devserver {
namespace {

std::string DayText(int64_t day) {
    std::time_t seconds = static_cast<std::time_t>(day * 86400);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d", &utc);
    return text;
}

}  // namespace

RawReportSweeper::RawReportSweeper(ReportStore& store, int keepDays, std::chrono::milliseconds period)
    : _store(store), _keepDays(keepDays), _period(period) {}

RawReportSweeper::~RawReportSweeper() {
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _stopping = true;
    }
    _wake.notify_all();
    if (_thread.joinable()) _thread.join();
}

std::string RawReportSweeper::Start() {
    std::string failure = Sweep();
    if (!failure.empty()) return failure;
    _thread = std::thread([this] {
        std::unique_lock<std::mutex> lock(_mutex);
        while (!_wake.wait_for(lock, _period, [this] { return _stopping; })) {
            lock.unlock();
            std::string problem = Sweep();
            if (!problem.empty()) std::fprintf(stderr, "devserver: cannot drop old raw reports: %s\n", problem.c_str());
            lock.lock();
        }
    });
    return "";
}

std::string RawReportSweeper::Sweep() {
    using namespace std::chrono;
    int64_t today = ReportFacts::DayOf(duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count());
    int64_t first = FirstDayKept(today);
    int dropped = 0;
    std::string failure = _store.DropRawReportsBefore(first, dropped);
    if (failure.empty() && dropped > 0) {
        std::printf("devserver: dropped the raw reports of %d %s before %s (the analyses keep their figures)\n", dropped,
                    dropped == 1 ? "day" : "days", DayText(first).c_str());
        std::fflush(stdout);
    }
    return failure;
}

}  // namespace devserver
