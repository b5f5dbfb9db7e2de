#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

typedef struct pg_conn PGconn;
typedef struct pg_result PGresult;

namespace devserver {

/// The answer to one statement; frees itself.
class PostgresResult {
public:
    explicit PostgresResult(PGresult* result = nullptr, std::string why = "") : _result(result), _why(std::move(why)) {}
    ~PostgresResult();
    PostgresResult(PostgresResult&& other) noexcept : _result(other._result), _why(std::move(other._why)) {
        other._result = nullptr;
    }
    PostgresResult& operator=(PostgresResult&& other) noexcept;

    /// Whether the statement ran (with or without rows).
    bool ok() const;
    /// The server's message when it did not.
    std::string error() const;
    /// The SQLSTATE code of the failure ("40P01"), or "".
    std::string state() const;
    int rows() const;
    int columns() const;
    std::string Text(int row, int column) const;
    int64_t Int(int row, int column) const;

private:
    PGresult* _result;
    std::string _why;  ///< why there is no result, when the statement never reached the server
};

/// One libpq connection, made again after it is lost. Not thread-safe: its owner serialises use.
class PostgresConnection {
public:
    explicit PostgresConnection(std::string conninfo) : _conninfo(std::move(conninfo)) {}
    ~PostgresConnection();
    PostgresConnection(const PostgresConnection&) = delete;
    PostgresConnection& operator=(const PostgresConnection&) = delete;

    /// Connects when not connected; answers "" or why it cannot.
    std::string Connect();
    /// Closes the connection; the next statement connects again (and picks its server anew).
    void Disconnect();
    /// Runs `sql` (several statements allowed when there are no parameters).
    PostgresResult Exec(const std::string& sql);
    /// Runs one statement with text parameters $1, $2, …
    PostgresResult Exec(const std::string& sql, const std::vector<const char*>& values,
                        const std::vector<int>& lengths);

private:
    std::string _conninfo;
    PGconn* _conn = nullptr;
};

}  // namespace devserver
