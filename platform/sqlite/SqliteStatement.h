#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <string>

namespace platform {

/// A prepared SQLite statement that finalizes itself. A statement that did not prepare (or one
/// made without a database) reads as false and steps to SQLITE_MISUSE.
class SqliteStatement {
public:
    SqliteStatement(sqlite3* db, const char* sql) {
        if (db) sqlite3_prepare_v2(db, sql, -1, &_statement, nullptr);
    }
    ~SqliteStatement() { sqlite3_finalize(_statement); }
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    explicit operator bool() const { return _statement != nullptr; }
    SqliteStatement& Bind(int index, const std::string& text) {
        sqlite3_bind_text(_statement, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
        return *this;
    }
    SqliteStatement& Bind(int index, int64_t value) {
        sqlite3_bind_int64(_statement, index, value);
        return *this;
    }
    int Step() { return _statement ? sqlite3_step(_statement) : SQLITE_MISUSE; }
    /// Ready to step again with new values.
    void Reset() {
        sqlite3_reset(_statement);
        sqlite3_clear_bindings(_statement);
    }
    std::string Text(int column) const {
        const unsigned char* text = sqlite3_column_text(_statement, column);
        return text ? std::string(reinterpret_cast<const char*>(text), sqlite3_column_bytes(_statement, column)) : "";
    }
    int64_t Int(int column) const { return sqlite3_column_int64(_statement, column); }

private:
    sqlite3_stmt* _statement = nullptr;
};

}  // namespace platform
