#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "apps/devserver/store/ReportStore.h"
#include "tests/apps/devserver/PostgresTestDatabase.h"

namespace devserver_testing {

enum class StoreKind { Sqlite, Postgres };

/// A test run on both kinds of store: a SQLite file in a folder of its own, and a database of the
/// private PostgreSQL cluster; `db` names it, and both go at the end.
class StoreKindTest : public ::testing::TestWithParam<StoreKind> {
protected:
    void SetUp() override {
        if (GetParam() == StoreKind::Postgres) {
            postgres = std::make_unique<PostgresTestDatabase>();
            ASSERT_EQ(postgres->error(), "");
            db = postgres->conninfo();
        } else {
            std::string pattern = (std::filesystem::temp_directory_path() / "parasol-store-XXXXXX").string();
            dir = ::mkdtemp(pattern.data());
            db = dir + "/reports.db";
        }
    }
    void TearDown() override {
        postgres.reset();
        if (!dir.empty()) std::filesystem::remove_all(dir);
        dir.clear();
    }
    std::unique_ptr<devserver::ReportStore> OpenStore() {
        std::string error;
        std::unique_ptr<devserver::ReportStore> store = devserver::ReportStore::Open(db, error);
        EXPECT_TRUE(store) << error;
        return store;
    }

    std::string db, dir;
    std::unique_ptr<PostgresTestDatabase> postgres;
};

inline std::string StoreKindName(const ::testing::TestParamInfo<StoreKind>& info) {
    return info.param == StoreKind::Sqlite ? "Sqlite" : "Postgres";
}

}  // namespace devserver_testing

/// Runs the tests of `fixture` (a StoreKindTest) on both stores.
#define PARASOL_ON_BOTH_STORES(fixture)                                                                          \
    INSTANTIATE_TEST_SUITE_P(Stores, fixture,                                                                  \
                             ::testing::Values(devserver_testing::StoreKind::Sqlite,                            \
                                               devserver_testing::StoreKind::Postgres),                         \
                             devserver_testing::StoreKindName)
