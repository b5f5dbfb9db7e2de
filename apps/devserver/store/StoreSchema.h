#pragma once

#include <string>

namespace devserver {

/// The layout of the report store, written once for SQLite and PostgreSQL: the steps that take a
/// database from one version to the next, and the version table that says where it stands.
/// Version 1 is the layout from before the version table (found by its reports table).
struct StoreSchema {
    enum class Dialect { Sqlite, Postgres };

    /// The version this program writes and reads.
    static constexpr int kVersion = 5;
    /// A database below this version has its analyses' tables counted afresh from its reports.
    static constexpr int kSummaryRecounted = 5;

    /// The SQL that takes a database from `version` - 1 to `version` (1 ≤ version ≤ kVersion).
    static std::string Step(int version, Dialect dialect);
    /// The statement that records `version` as reached (the version table exists from step 2).
    static std::string Record(int version);
    /// Why a database of `found` cannot be used, or "" when it can.
    static std::string Refusal(int found, const std::string& where);
};

}  // namespace devserver
