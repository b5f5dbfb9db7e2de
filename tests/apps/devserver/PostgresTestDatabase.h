#pragma once

#include <unistd.h>

#include <atomic>
#include <string>

#include "apps/devserver/store/PostgresConnection.h"

namespace devserver_testing {

/// An empty database of its own in the tests' private PostgreSQL cluster, dropped at the end.
class PostgresTestDatabase {
public:
    PostgresTestDatabase() : _admin(PARASOL_TEST_POSTGRES) {
        static std::atomic<int> serial{0};
        _name = "test_" + std::to_string(::getpid()) + "_" + std::to_string(serial++);
        devserver::PostgresResult made = _admin.Exec("CREATE DATABASE " + _name + ";");
        _error = made.ok() ? "" : made.error();
    }
    ~PostgresTestDatabase() { _admin.Exec("DROP DATABASE IF EXISTS " + _name + " WITH (FORCE);"); }
    PostgresTestDatabase(const PostgresTestDatabase&) = delete;
    PostgresTestDatabase& operator=(const PostgresTestDatabase&) = delete;

    /// The libpq connection string of this database (the later dbname wins).
    std::string conninfo() const { return std::string(PARASOL_TEST_POSTGRES) + " dbname=" + _name; }
    /// Why it could not be made ("" when it was).
    const std::string& error() const { return _error; }
    /// A statement on this database, for tests that look behind the store.
    devserver::PostgresResult Exec(const std::string& sql) {
        devserver::PostgresConnection connection(conninfo());
        return connection.Exec(sql);
    }

private:
    devserver::PostgresConnection _admin;
    std::string _name;
    std::string _error;
};

}  // namespace devserver_testing
