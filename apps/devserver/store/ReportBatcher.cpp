#include "apps/devserver/store/ReportBatcher.h"

#include <algorithm>

namespace devserver {

ReportBatcher::ReportBatcher(ReportStore& store, size_t maxBatch) : _store(store), _maxBatch(maxBatch ? maxBatch : 1) {
    for (int i = 0; i < std::max(1, store.ParallelWrites()); ++i) _writers.emplace_back([this] { Write(); });
}

ReportBatcher::~ReportBatcher() {
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _stopping = true;
    }
    _wake.notify_all();
    for (std::thread& writer : _writers) writer.join();
}

void ReportBatcher::Add(NewReport report, Done done) {
    {
        std::lock_guard<std::mutex> lock(_mutex);
        if (!_stopping) {
            _queue.push_back({std::move(report), std::move(done)});
            _wake.notify_one();
            return;
        }
    }
    done({false, "the server is stopping"});
}

void ReportBatcher::Write() {
    std::unique_lock<std::mutex> lock(_mutex);
    for (;;) {
        _wake.wait(lock, [this] { return _stopping || !_queue.empty(); });
        if (_queue.empty()) return;  // stopping, and everything handed in was answered
        std::vector<Pending> batch;
        while (!_queue.empty() && batch.size() < _maxBatch) {
            batch.push_back(std::move(_queue.front()));
            _queue.pop_front();
        }
        lock.unlock();
        std::vector<NewReport> reports;
        reports.reserve(batch.size());
        for (Pending& pending : batch) reports.push_back(std::move(pending.report));
        std::vector<bool> added;
        std::string failure = _store.AddReports(reports, added);
        for (size_t i = 0; i < batch.size(); ++i)
            batch[i].done({failure.empty() && i < added.size() && added[i], failure});
        lock.lock();
    }
}

}  // namespace devserver
