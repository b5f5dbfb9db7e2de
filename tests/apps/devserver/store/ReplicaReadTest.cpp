#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <thread>

#include "apps/devserver/analyses/Analyses.h"
#include "apps/devserver/server/DevServer.h"
#include "apps/devserver/store/PostgresConnection.h"
#include "apps/devserver/store/ReportStore.h"

using devserver::Analyses;
using devserver::NewReport;
using devserver::ReportStore;

namespace {

// What `scripts/pg-private reads` answers for the tests' standby pair: both nodes, the standby first.
std::string ReadingConninfo() {
    std::string command = std::string(PARASOL_PG_PRIVATE) + " reads " + PARASOL_TEST_POSTGRES_PAIR;
    std::unique_ptr<FILE, int (*)(FILE*)> out(::popen(command.c_str(), "r"), ::pclose);
    std::string text;
    char chunk[512];
    while (out && std::fgets(chunk, sizeof chunk, out.get())) text += chunk;
    while (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
}

int PgPrivate(const std::string& words) {
    return std::system((std::string(PARASOL_PG_PRIVATE) + " " + words + " " + PARASOL_TEST_POSTGRES_PAIR + " >/dev/null").c_str());
}

std::string WritingConninfo(std::string reads) {
    size_t at = reads.find("prefer-standby");
    return at == std::string::npos ? "" : reads.replace(at, 14, "read-write");
}

int64_t Sessions(ReportStore& store) {
    std::string error;
    Analyses figures = Analyses::ReadFrom(store, error);
    EXPECT_EQ(error, "");
    int64_t sessions = 0;
    for (const Analyses::Day& day : figures.days) sessions += day.sessions;
    return sessions;
}

NewReport Report(const std::string& key) {
    return {key, "phone", "{}", R"({"device_key":"phone","session":{"key":")" + key + "\"}}"};
}

}  // namespace

// The standby's replay is paused: what it shows stands still while the primary takes writes.
TEST(ReplicaReadTest, TheAnalysesReadTheStandbyAndTheConfigurationThePrimary) {
    std::string reads = ReadingConninfo(), writes = WritingConninfo(reads);
    ASSERT_NE(writes, "") << "no standby pair: " << reads;
    devserver::PostgresConnection standby(reads);
    ASSERT_TRUE(standby.Exec("SELECT pg_wal_replay_resume();").ok());  // a run cut off may have left it paused
    std::string error;
    std::unique_ptr<ReportStore> store = ReportStore::Open(writes, reads, error);
    ASSERT_TRUE(store) << error;
    std::string failure;
    store->AddReport(Report("replica-" + std::to_string(::getpid()) + "-a"), failure);
    ASSERT_EQ(failure, "");
    // Synchronous replication waits for the standby's disk, not its replay: the figures follow soon.
    int64_t before = 0;
    for (int i = 0; i < 100 && (before = Sessions(*store)) == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_GT(before, 0);
    EXPECT_TRUE(store->ReadsFrom().standby);

    ASSERT_TRUE(standby.Exec("SELECT pg_wal_replay_pause();").ok());
    store->AddReport(Report("replica-" + std::to_string(::getpid()) + "-b"), failure);
    ASSERT_EQ(failure, "");
    ASSERT_EQ(store->ChangeConfig({{"InterstitialInterval", std::to_string(40 + ::getpid() % 50)}}), "");
    std::this_thread::sleep_for(std::chrono::milliseconds(1200));
    EXPECT_EQ(Sessions(*store), before);  // read where replay stands still
    devserver::ReadSource source = store->ReadsFrom();
    EXPECT_EQ(source.problem, "");
    EXPECT_TRUE(source.standby);
    EXPECT_GE(source.lagSeconds, 1.0);
    std::string config = store->Config(error);
    EXPECT_NE(config.find("\"InterstitialInterval\":" + std::to_string(40 + ::getpid() % 50)), std::string::npos) << config;

    // The page says how far behind its figures are.
    devserver::DevServerOptions options;
    options.port = 0;
    options.dbPath = writes;
    options.readDb = reads;
    devserver::DevServer server(options);
    ASSERT_EQ(server.Start(), "");
    httplib::Client client("127.0.0.1", server.port());
    auto page = client.Get("/");
    ASSERT_TRUE(page);
    EXPECT_NE(page->body.find("Read from a standby, "), std::string::npos);
    server.Stop();

    ASSERT_TRUE(standby.Exec("SELECT pg_wal_replay_resume();").ok());
    for (int i = 0; i < 100 && Sessions(*store) == before; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(Sessions(*store), before + 1);
    // The standby reports its lag from its last replayed commit: caught up, it reads 0 soon after.
    double lag = -1;
    for (int i = 0; i < 100 && (lag = store->ReadsFrom().lagSeconds) != 0.0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(lag, 0.0);

    // The primary is lost: the standby the reads were on is promoted, and they say so; once the old
    // primary streams again as the standby, the reads go back to it.
    ASSERT_EQ(PgPrivate("kill-primary"), 0);
    bool stored = false;
    for (int i = 0; i < 300 && !stored; ++i) {
        stored = store->AddReport(Report("replica-" + std::to_string(::getpid()) + "-c"), failure);
        if (!stored) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ASSERT_TRUE(stored) << failure;
    source = store->ReadsFrom();
    EXPECT_TRUE(source.separate);
    EXPECT_FALSE(source.standby);
    ASSERT_EQ(PgPrivate("rejoin"), 0);
    ASSERT_EQ(PgPrivate("wait-standby"), 0);
    bool onStandby = false;
    for (int i = 0; i < 100 && !(onStandby = store->ReadsFrom().standby); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_TRUE(onStandby);
}

TEST(ReplicaReadTest, ASqliteStoreTakesNoReadingDatabase) {
    std::string error;
    EXPECT_FALSE(ReportStore::Open("/tmp/never-made-parasol.db", "host=/tmp dbname=parasol", error));
    EXPECT_NE(error.find("needs a PostgreSQL store"), std::string::npos) << error;
}
