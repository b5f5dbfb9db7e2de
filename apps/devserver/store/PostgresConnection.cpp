#include "apps/devserver/store/PostgresConnection.h"

#include <libpq-fe.h>

#include <cstdlib>

namespace devserver {

PostgresResult::~PostgresResult() { PQclear(_result); }

PostgresResult& PostgresResult::operator=(PostgresResult&& other) noexcept {
    if (this != &other) {
        PQclear(_result);
        _result = other._result;
        _why = std::move(other._why);
        other._result = nullptr;
    }
    return *this;
}

bool PostgresResult::ok() const {
    ExecStatusType status = _result ? PQresultStatus(_result) : PGRES_FATAL_ERROR;
    return status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
}

std::string PostgresResult::error() const {
    if (!_why.empty()) return _why;
    if (!_result) return "no answer from the server";
    std::string message = PQresultErrorMessage(_result);
    while (!message.empty() && (message.back() == '\n' || message.back() == ' ')) message.pop_back();
    std::string code = state();
    return code.empty() ? message : message + " (SQLSTATE " + code + ")";
}

std::string PostgresResult::state() const {
    const char* code = _result ? PQresultErrorField(_result, PG_DIAG_SQLSTATE) : nullptr;
    return code ? code : "";
}

int PostgresResult::rows() const { return _result ? PQntuples(_result) : 0; }

int PostgresResult::columns() const { return _result ? PQnfields(_result) : 0; }

std::string PostgresResult::Text(int row, int column) const {
    return std::string(PQgetvalue(_result, row, column), static_cast<size_t>(PQgetlength(_result, row, column)));
}

int64_t PostgresResult::Int(int row, int column) const { return std::strtoll(PQgetvalue(_result, row, column), nullptr, 10); }

PostgresConnection::~PostgresConnection() { PQfinish(_conn); }

std::string PostgresConnection::Connect() {
    if (_conn && PQstatus(_conn) == CONNECTION_OK) return "";
    PQfinish(_conn);
    _conn = PQconnectdb(_conninfo.c_str());
    if (PQstatus(_conn) != CONNECTION_OK) {
        std::string why = _conn ? PQerrorMessage(_conn) : "out of memory";
        while (!why.empty() && (why.back() == '\n' || why.back() == ' ')) why.pop_back();
        PQfinish(_conn);
        _conn = nullptr;
        return why;
    }
    // A success answered to the game means the report is on disk, whatever the server's default.
    PQclear(PQexec(_conn, "SET synchronous_commit = on; SET client_min_messages = warning;"));
    return "";
}

void PostgresConnection::Disconnect() {
    PQfinish(_conn);
    _conn = nullptr;
}

PostgresResult PostgresConnection::Exec(const std::string& sql) { return Exec(sql, {}, {}); }

PostgresResult PostgresConnection::Exec(const std::string& sql, const std::vector<const char*>& values,
                                        const std::vector<int>& lengths) {
    std::string why = Connect();
    if (!why.empty()) return PostgresResult(nullptr, "cannot connect: " + why);
    PGresult* result = values.empty()
                           ? PQexec(_conn, sql.c_str())
                           : PQexecParams(_conn, sql.c_str(), static_cast<int>(values.size()), nullptr, values.data(),
                                          lengths.data(), nullptr, 0);
    // A connection lost under the statement is made again at the next one.
    if (PQstatus(_conn) != CONNECTION_OK) {
        PQfinish(_conn);
        _conn = nullptr;
    }
    return PostgresResult(result);
}

}  // namespace devserver
