/*
 * Reports pass from Add through a shared queue to the writer threads, which loop in Write: each
 * takes a batch under the mutex, then releases it while Store talks to the database and runs the
 * callbacks. The mutex guards the queue and the stopping flag; a batch once taken belongs to one
 * writer alone. The store is held by reference and has to outlive the batcher.
 */
#include "apps/devserver/store/ReportBatcher.h"

#include <algorithm>

#include "apps/devserver/store/SqlRunner.h"

namespace devserver {

// A maxBatch of 0 becomes 1, since with 0 a writer would take nothing from a filled queue and loop
// forever.
ReportBatcher::ReportBatcher(ReportStore& store, size_t maxBatch) : _store(store), _maxBatch(maxBatch ? maxBatch : 1) {
    for (int i = 0; i < std::max(1, store.ParallelWrites()); ++i) _writers.emplace_back([this] { Write(); });
}

ReportBatcher::~ReportBatcher() {
    {
        // Set under the mutex so that a writer between testing its condition and falling asleep
        // cannot miss the wake-up.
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
        Store(batch, 0, batch.size());
        lock.lock();
    }
}

void ReportBatcher::Store(std::vector<Pending>& batch, size_t begin, size_t end) {
    std::vector<NewReport> reports;
    reports.reserve(end - begin);
    for (size_t i = begin; i < end; ++i) reports.push_back(std::move(batch[i].report));
    std::vector<bool> added;
    std::string failure = _store.AddReports(reports, added);
    if (!failure.empty() && StoreAnswers()) {
        // The store is there, so what it refused is in the reports: halves until the one at fault.
        if (end - begin > 1) {
            // Put back what was moved out above, or the halves would store emptied reports. A
            // batch of 5 splits into 2 and 3.
            for (size_t i = begin; i < end; ++i) batch[i].report = std::move(reports[i - begin]);
            size_t middle = begin + (end - begin) / 2;
            Store(batch, begin, middle);
            Store(batch, middle, end);
            return;
        }
        batch[begin].done({false, failure, _store.RefusesContent(failure)});
        return;
    }
    // Also reached when the store is down: each report then gets the same failure, with refused
    // left false.
    for (size_t i = begin; i < end; ++i)
        batch[i].done({failure.empty() && i - begin < added.size() && added[i - begin], failure});
}

// A store that cannot run even this is down (or is no SQL store): retrying in parts would not help.
bool ReportBatcher::StoreAnswers() {
    return _store.WithReader([](SqlRunner& sql) { return sql.Run("SELECT 1", {}); }).empty();
}

}  // namespace devserver
