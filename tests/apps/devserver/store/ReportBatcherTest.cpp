#include "apps/devserver/store/ReportBatcher.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <future>
#include <thread>

using devserver::NewReport;
using devserver::ReportBatcher;
using devserver::ReportStore;

namespace {

// A real SQLite store that also tells how the writes came: how many transactions, and slowly,
// so that reports gather behind the first one as they do behind a disk's sync.
class SlowCountingStore : public ReportStore {
public:
    explicit SlowCountingStore(std::unique_ptr<ReportStore> store) : _store(std::move(store)) {}
    std::string AddReports(const std::vector<NewReport>& reports, std::vector<bool>& added) override {
        ++transactions;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return _store->AddReports(reports, added);
    }
    std::vector<devserver::StoredReport> Reports() override { return _store->Reports(); }
    int64_t ReportCount() override { return _store->ReportCount(); }
    void CountAdAction(const std::string& campaign, const std::string& action) override {
        _store->CountAdAction(campaign, action);
    }
    devserver::AdActionCounts AdActions() override { return _store->AdActions(); }
    std::string Describe() const override { return _store->Describe(); }

    std::atomic<int> transactions{0};

private:
    std::unique_ptr<ReportStore> _store;
};

}  // namespace

TEST(ReportBatcher, ReportsThatArriveTogetherShareOneCommitAndEachIsAnsweredOnceAfterIt) {
    std::string pattern = (std::filesystem::temp_directory_path() / "parasol-batcher-XXXXXX").string();
    std::string dir = ::mkdtemp(pattern.data());
    std::string error;
    auto real = ReportStore::Open(dir + "/reports.db", error);
    ASSERT_TRUE(real) << error;
    SlowCountingStore store(std::move(real));
    const int senders = 8, each = 25;
    std::atomic<int> answers{0}, added{0};
    {
        ReportBatcher batcher(store);
        std::vector<std::thread> threads;
        for (int s = 0; s < senders; ++s) {
            threads.emplace_back([&, s] {
                for (int i = 0; i < each; ++i) {
                    std::promise<void> answered;
                    std::string key = "k-" + std::to_string(s) + "-" + std::to_string(i % 20);  // some sent twice
                    batcher.Add({key, "d", "{}", "{}"}, [&](const ReportBatcher::Outcome& outcome) {
                        EXPECT_EQ(outcome.failure, "");
                        ++answers;
                        if (outcome.added) ++added;
                        answered.set_value();
                    });
                    answered.get_future().wait();  // a client waits for its answer before the next
                }
            });
        }
        for (auto& thread : threads) thread.join();
    }
    EXPECT_EQ(answers, senders * each);
    EXPECT_EQ(added, senders * 20);
    EXPECT_EQ(store.ReportCount(), senders * 20);
    // Eight clients at a time, one slow commit each round: far fewer commits than reports.
    EXPECT_LT(store.transactions, senders * each / 2);
    std::filesystem::remove_all(dir);
}
