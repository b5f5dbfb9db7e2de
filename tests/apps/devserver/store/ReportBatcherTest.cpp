#include "apps/devserver/store/ReportBatcher.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <future>
#include <thread>

#include "apps/devserver/store/SqlRunner.h"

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
    std::string CountAdAction(const std::string& campaign, const std::string& action) override {
        return _store->CountAdAction(campaign, action);
    }
    devserver::AdActionCounts AdActions() override { return _store->AdActions(); }
    std::string Describe() const override { return _store->Describe(); }

    std::atomic<int> transactions{0};

protected:
    std::unique_ptr<ReportStore> _store;
};

// A store whose database refuses any batch holding a "poison" report, as PostgreSQL refuses a
// statement with one text it cannot take; it can be taken down. Its first write waits until
// `gathered` reports are queued, so that they meet in one batch.
class PoisonedStore : public SlowCountingStore {
public:
    using SlowCountingStore::SlowCountingStore;
    std::string AddReports(const std::vector<NewReport>& reports, std::vector<bool>& added) override {
        while (queued < gathered) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ++transactions;
        if (down) return "could not connect to the server";
        for (const NewReport& report : reports)
            if (report.body.find("poison") != std::string::npos) return "invalid byte sequence (SQLSTATE 22021)";
        return _store->AddReports(reports, added);
    }
    bool RefusesContent(const std::string& failure) const override { return failure.find("SQLSTATE 22") != std::string::npos; }
    std::string WithReader(const std::function<std::string(devserver::SqlRunner&)>& work) override {
        return down ? "could not connect to the server" : _store->WithReader(work);
    }

    std::atomic<int> queued{0};
    int gathered = 0;
    std::atomic<bool> down{false};
};

std::unique_ptr<ReportStore> OpenSqlite(const std::string& path) {
    std::string error;
    auto store = ReportStore::Open(path, error);
    EXPECT_TRUE(store) << error;
    return store;
}

}  // namespace

TEST(ReportBatcher, AReportTheDatabaseRefusesCostsTheOthersInItsBatchNothingAndOnlyItIsRefused) {
    std::string pattern = (std::filesystem::temp_directory_path() / "parasol-batcher-XXXXXX").string();
    std::string dir = ::mkdtemp(pattern.data());
    for (bool down : {false, true}) {
        PoisonedStore store(OpenSqlite(dir + (down ? "/down.db" : "/up.db")));
        store.gathered = 31;
        store.down = down;
        std::vector<ReportBatcher::Outcome> outcomes(31);
        {
            ReportBatcher batcher(store);
            for (int i = 0; i < 31; ++i) {
                batcher.Add({"k-" + std::to_string(i), "d", "{}", i == 17 ? "{\"poison\":1}" : "{}"},
                            [&outcomes, i](const ReportBatcher::Outcome& outcome) { outcomes[i] = outcome; });
                ++store.queued;
            }
        }
        for (int i = 0; i < 31; ++i) {
            bool poison = i == 17;
            // A store that is down refuses nothing for good: every report is sent again later.
            EXPECT_EQ(outcomes[i].refused, poison && !down) << i << (down ? " (store down)" : "");
            EXPECT_EQ(outcomes[i].added, !poison && !down) << i << (down ? " (store down)" : "");
            EXPECT_EQ(outcomes[i].failure.empty(), !poison && !down) << i;
        }
        // Halving finds the one report in two tries a level; a store that is down is tried once a
        // batch (the first report may go alone, before the others are queued).
        if (down) EXPECT_LE(store.transactions, 2);
        else EXPECT_LE(store.transactions, 13);
    }
    std::filesystem::remove_all(dir);
}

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
