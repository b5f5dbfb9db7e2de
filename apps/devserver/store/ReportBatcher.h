#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "apps/devserver/store/ReportStore.h"

namespace devserver {

/// Group commit in front of a report store: the server hands it reports as they come, and a
/// writer thread stores whatever has gathered as one batch (one transaction, one sync) and then
/// answers each. A store that takes several writes at once (ParallelWrites) gets that many writers.
/// Nobody waits for a batch to fill: a lone report is written at once, and under load the batches
/// grow by themselves while the previous one commits. A batch the store refuses while it still
/// answers is stored again in halves, down to the report at fault, so that one report the
/// database cannot take costs the others nothing.
class ReportBatcher {
public:
    /// The outcome of one report.
    struct Outcome {
        bool added = false;   ///< first delivery of its key
        std::string failure;  ///< why it was not stored ("" when it was)
        /// The store answers, yet refused this report alone: sending it again cannot help.
        bool refused = false;
    };

    explicit ReportBatcher(ReportStore& store, size_t maxBatch = 1000);
    ~ReportBatcher();
    ReportBatcher(const ReportBatcher&) = delete;
    ReportBatcher& operator=(const ReportBatcher&) = delete;

    using Done = std::function<void(const Outcome&)>;

    /// Stores `report` with the others waiting now; `done` is called on the writer thread once it
    /// is durable (or could not be stored). Reports handed in while stopping are answered at once.
    void Add(NewReport report, Done done);

private:
    struct Pending {
        NewReport report;
        Done done;
    };

    void Write();
    /// Stores batch[begin, end) and answers each of its reports.
    void Store(std::vector<Pending>& batch, size_t begin, size_t end);
    bool StoreAnswers();

    ReportStore& _store;
    size_t _maxBatch;
    std::mutex _mutex;
    std::condition_variable _wake;
    std::deque<Pending> _queue;
    bool _stopping = false;
    std::vector<std::thread> _writers;
};

}  // namespace devserver
