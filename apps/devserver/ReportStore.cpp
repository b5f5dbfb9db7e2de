#include "apps/devserver/ReportStore.h"

#include <libpq-fe.h>

#include "apps/devserver/PostgresReportStore.h"
#include "apps/devserver/SqliteReportStore.h"

namespace devserver {

bool ReportStore::IsPostgres(const std::string& db) {
    if (db.rfind("postgresql://", 0) == 0 || db.rfind("postgres://", 0) == 0) return true;
    if (db.find('=') == std::string::npos) return false;
    // The key=value form: only when libpq knows every key, so that a file name holding "=" stays a file.
    char* error = nullptr;
    // Parsing opens no connection. "host=db dbname=x" is accepted, while "runs=2.db" yields null
    // because libpq has no such key. Both results are allocated by libpq and must be released with
    // its own functions.
    PQconninfoOption* options = PQconninfoParse(db.c_str(), &error);
    PQfreemem(error);
    if (options) PQconninfoFree(options);
    return options != nullptr;
}

std::unique_ptr<ReportStore> ReportStore::Open(const std::string& db, std::string& error) {
    if (IsPostgres(db)) return PostgresReportStore::Open(db, error);
    return SqliteReportStore::Open(db, error);
}

// A repeated key answers false with `failure` empty, so callers must look at `failure` to tell it
// from an error.
bool ReportStore::AddReport(const NewReport& report, std::string& failure) {
    std::vector<bool> added;
    failure = AddReports({report}, added);
    return failure.empty() && !added.empty() && added[0];
}

}  // namespace devserver
