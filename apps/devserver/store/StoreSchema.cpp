/*
 * Holds the report store's layout as a ladder of SQL steps, each taking a database up by one
 * version. SqliteReportStore::Migrate asks Refusal whether the version it found is usable, runs
 * Step for each version above it in rising order, and ends with Record. The table definitions are
 * templates whose marks in braces Spelled swaps for the dialect's words. The functions only build
 * text; the caller brings the connection and the transaction.
 */
#include "apps/devserver/store/StoreSchema.h"

#include "apps/devserver/store/ReportPartitions.h"

namespace devserver {
namespace {

// Column types and table options that differ: SQLite's STRICT tables know only INTEGER, while
// PostgreSQL's INTEGER is 32 bits and Unix milliseconds need 64.
std::string Spelled(std::string sql, StoreSchema::Dialect dialect) {
    bool sqlite = dialect == StoreSchema::Dialect::Sqlite;
    // The search resumes after the inserted text, so a replacement is not searched for its own
    // mark. Marks include their closing brace, which keeps {strict} from matching the start of
    // {strict_by_key}.
    auto replace = [&sql](const std::string& from, const std::string& to) {
        for (size_t at = sql.find(from); at != std::string::npos; at = sql.find(from, at + to.size()))
            sql.replace(at, from.size(), to);
    };
    // The mark declares the primary key as well, so a template must not name another.
    // AUTOINCREMENT does not reuse ids, so sorting by id gives the order in which reports were
    // first stored.
    replace("{id}", sqlite ? "INTEGER PRIMARY KEY AUTOINCREMENT" : "BIGINT GENERATED ALWAYS AS IDENTITY PRIMARY KEY");
    replace("{int}", sqlite ? "INTEGER" : "BIGINT");
    // PostgreSQL's own REAL is single precision, too coarse for long sums of small revenues;
    // SQLite's REAL is already a double.
    replace("{real}", sqlite ? "REAL" : "DOUBLE PRECISION");
    // STRICT makes SQLite refuse values that do not fit the column's type. The replacement brings
    // its own leading space, so templates write the mark right after the parenthesis.
    replace("{strict}", sqlite ? " STRICT" : "");
    // A table read in its key's order: SQLite keeps its rows in the key itself, no rowid beside.
    replace("{strict_by_key}", sqlite ? " STRICT, WITHOUT ROWID" : "");
    // In SQLite the CASE tests the body first, because json_extract fails on malformed JSON and
    // would stop the whole step. Such a body gives NULL, which coalesce turns, like a missing key,
    // into '' for the NOT NULL column.
    replace("{device_of_body}",
            sqlite ? "coalesce(CASE WHEN json_valid(body) THEN json_extract(body, '$.device_key') END, '')"
                   : "coalesce(body::jsonb ->> 'device_key', '')");
    return sql;
}

}  // namespace

// Steps build on the tables left by earlier ones, so they run in order with none left out.
// Changing the text of a step already in use would not reach databases past it, and they would
// then differ from newly created ones.
std::string StoreSchema::Step(int version, Dialect dialect) {
    switch (version) {
        // The UNIQUE session_key is the conflict target by which AddReports recognises a repeat,
        // and DEFAULT 1 is the value it takes as new. The primary key of ad_actions serves
        // CountAdAction in the same way.
        case 1:
            return Spelled(
                "CREATE TABLE reports ("
                " id {id},"
                " session_key TEXT NOT NULL UNIQUE,"
                " received_ms {int} NOT NULL,"
                " query TEXT NOT NULL,"
                " body TEXT NOT NULL,"
                " deliveries {int} NOT NULL DEFAULT 1){strict};"
                "CREATE TABLE ad_actions ("
                " campaign TEXT NOT NULL, action TEXT NOT NULL, count {int} NOT NULL,"
                " PRIMARY KEY (campaign, action)){strict};",
                dialect);
        // The version table starts with a row because Record only updates and would change nothing
        // in an empty table. The added column needs a DEFAULT for rows already stored; the UPDATE
        // then fills it from their bodies.
        case 2:
            // The device of each report, for the analyses by device (retention, the A/B samples).
            return Spelled(
                "CREATE TABLE schema_version (version {int} NOT NULL){strict};"
                "INSERT INTO schema_version (version) VALUES (1);"
                "ALTER TABLE reports ADD COLUMN device_key TEXT NOT NULL DEFAULT '';"
                "UPDATE reports SET device_key = {device_of_body};"
                "CREATE INDEX reports_by_device ON reports (device_key);"
                "CREATE INDEX reports_by_time ON reports (received_ms);",
                dialect);
        // Step 5 drops and recreates the eight tables of figures made here, but config is not made
        // again, so its definition has to stay in this step.
        case 3:
            // The analyses' figures, kept up to date as reports come in (ReportSummary), so that
            // drawing them reads a few small tables however many reports are stored; and the
            // configuration served to the games.
            return Spelled(
                "CREATE TABLE config (name TEXT PRIMARY KEY, value TEXT NOT NULL){strict};"
                "CREATE TABLE devices (device_key TEXT PRIMARY KEY, sample TEXT NOT NULL, install_day {int} NOT NULL,"
                " top_level {int} NOT NULL, sessions {int} NOT NULL, ads {int} NOT NULL, revenue {real} NOT NULL){strict};"
                "CREATE INDEX devices_by_top_level ON devices (top_level);"
                "CREATE TABLE device_days (device_key TEXT NOT NULL, day {int} NOT NULL,"
                " PRIMARY KEY (device_key, day)){strict};"
                "CREATE TABLE device_levels (device_key TEXT NOT NULL, level {int} NOT NULL,"
                " PRIMARY KEY (device_key, level)){strict};"
                "CREATE TABLE level_totals (level {int} PRIMARY KEY, players {int} NOT NULL, attempts {int} NOT NULL,"
                " wins {int} NOT NULL, losses {int} NOT NULL){strict};"
                "CREATE TABLE day_totals (day {int} PRIMARY KEY, sessions {int} NOT NULL, games {int} NOT NULL,"
                " wins {int} NOT NULL, losses {int} NOT NULL){strict};"
                "CREATE TABLE day_ads (day {int} NOT NULL, format TEXT NOT NULL, shown {int} NOT NULL,"
                " clicks {int} NOT NULL, impressions {int} NOT NULL, revenue {real} NOT NULL,"
                " PRIMARY KEY (day, format)){strict};"
                "CREATE TABLE cohorts (install_day {int} NOT NULL, sample TEXT NOT NULL, age {int} NOT NULL,"
                " players {int} NOT NULL, PRIMARY KEY (install_day, sample, age)){strict};"
                "CREATE TABLE sample_totals (sample TEXT PRIMARY KEY, players {int} NOT NULL,"
                " sessions {real} NOT NULL, sessions_sq {real} NOT NULL, ads {real} NOT NULL, ads_sq {real} NOT NULL,"
                " revenue {real} NOT NULL, revenue_sq {real} NOT NULL){strict};",
                dialect);
        // For SQLite the empty text runs as a success without effect, so both dialects pass
        // through the same version numbers.
        case 4:
            // PostgreSQL keeps the raw reports by day (ReportPartitions); SQLite keeps its one table.
            return dialect == StoreSchema::Dialect::Postgres ? ReportPartitions::PartitionSql() : "";
        // The drops come first because the new tables reuse the names; dropping devices also
        // removes its index, which frees devices_by_top_level. The new tables start empty and
        // reports is untouched: a database below kSummaryRecounted, which equals this step, is
        // refilled from it by Migrate. With {strict_by_key} the order of the key matters: in
        // segment_ads the rows of one day, format and network lie together. IF NOT EXISTS lets
        // store_settings and config_changes keep what they hold.
        case 5:
            // The analyses' tables counted afresh (ReportSummary::Rebuild), with what they lacked:
            // the highest level each device won (for where players stop), players and reports
            // dated by arrival per day, and per-player ads and revenue within fixed windows since
            // install (device_windows per device, window_totals per install day and sample).
            return Spelled(
                "DROP TABLE devices; DROP TABLE device_days; DROP TABLE device_levels; DROP TABLE level_totals;"
                "DROP TABLE day_totals; DROP TABLE day_ads; DROP TABLE cohorts; DROP TABLE sample_totals;"
                "CREATE TABLE devices (device_key TEXT PRIMARY KEY, sample TEXT NOT NULL, install_day {int} NOT NULL,"
                " top_level {int} NOT NULL, best_won {int} NOT NULL, sessions {int} NOT NULL, ads {int} NOT NULL,"
                " revenue {real} NOT NULL, version TEXT NOT NULL, country TEXT NOT NULL, installer TEXT NOT NULL){strict};"
                "CREATE INDEX devices_by_top_level ON devices (top_level, best_won);"
                "CREATE TABLE device_days (device_key TEXT NOT NULL, day {int} NOT NULL,"
                " PRIMARY KEY (device_key, day)){strict};"
                "CREATE TABLE device_levels (device_key TEXT NOT NULL, level {int} NOT NULL,"
                " PRIMARY KEY (device_key, level)){strict};"
                "CREATE TABLE level_totals (level {int} PRIMARY KEY, players {int} NOT NULL, attempts {int} NOT NULL,"
                " wins {int} NOT NULL, losses {int} NOT NULL){strict};"
                "CREATE TABLE day_totals (day {int} PRIMARY KEY, players {int} NOT NULL, sessions {int} NOT NULL,"
                " games {int} NOT NULL, wins {int} NOT NULL, losses {int} NOT NULL, arrival_dated {int} NOT NULL){strict};"
                "CREATE TABLE day_ads (day {int} NOT NULL, format TEXT NOT NULL, shown {int} NOT NULL,"
                " clicks {int} NOT NULL, impressions {int} NOT NULL, revenue {real} NOT NULL,"
                " PRIMARY KEY (day, format)){strict};"
                "CREATE TABLE cohorts (install_day {int} NOT NULL, sample TEXT NOT NULL, age {int} NOT NULL,"
                " players {int} NOT NULL, PRIMARY KEY (install_day, sample, age)){strict};"
                "CREATE TABLE sample_totals (sample TEXT PRIMARY KEY, players {int} NOT NULL,"
                " sessions {real} NOT NULL, sessions_sq {real} NOT NULL, ads {real} NOT NULL, ads_sq {real} NOT NULL,"
                " revenue {real} NOT NULL, revenue_sq {real} NOT NULL){strict};"
                "CREATE TABLE device_windows (device_key TEXT NOT NULL, days {int} NOT NULL, ads {int} NOT NULL,"
                " revenue {real} NOT NULL, PRIMARY KEY (device_key, days)){strict};"
                "CREATE TABLE window_totals (install_day {int} NOT NULL, sample TEXT NOT NULL, days {int} NOT NULL,"
                " ads {real} NOT NULL, ads_sq {real} NOT NULL, revenue {real} NOT NULL, revenue_sq {real} NOT NULL,"
                " PRIMARY KEY (install_day, sample, days)){strict};"
                "CREATE TABLE segment_days (day {int} NOT NULL, version TEXT NOT NULL, country TEXT NOT NULL,"
                " installer TEXT NOT NULL, sample TEXT NOT NULL, installs {int} NOT NULL, players {int} NOT NULL,"
                " sessions {int} NOT NULL, games {int} NOT NULL, wins {int} NOT NULL, losses {int} NOT NULL,"
                " PRIMARY KEY (day, version, country, installer, sample)){strict_by_key};"
                "CREATE TABLE segment_ads (day {int} NOT NULL, version TEXT NOT NULL, country TEXT NOT NULL,"
                " installer TEXT NOT NULL, sample TEXT NOT NULL, format TEXT NOT NULL, network TEXT NOT NULL,"
                " impressions {int} NOT NULL, revenue {real} NOT NULL,"
                " PRIMARY KEY (day, format, network, version, country, installer, sample)){strict_by_key};"
                "CREATE TABLE segment_cohorts (install_day {int} NOT NULL, age {int} NOT NULL, version TEXT NOT NULL,"
                " country TEXT NOT NULL, installer TEXT NOT NULL, sample TEXT NOT NULL, players {int} NOT NULL,"
                " revenue {real} NOT NULL, PRIMARY KEY (install_day, age, version, country, installer, sample)){strict_by_key};"
                "CREATE TABLE IF NOT EXISTS store_settings (name TEXT PRIMARY KEY, value TEXT NOT NULL){strict};"
                "CREATE TABLE IF NOT EXISTS config_changes (at_ms {int} NOT NULL, name TEXT NOT NULL,"
                " value TEXT NOT NULL){strict};",
                dialect);
        // Empty text counts as a successful step, so raising kVersion without adding a case would
        // record a version whose changes were never made.
        default: return "";
    }
}

// No WHERE is needed because step 2 inserts a single row. It belongs after the steps and in their
// transaction, so that the number never runs ahead of the tables.
std::string StoreSchema::Record(int version) {
    return "UPDATE schema_version SET version = " + std::to_string(version) + ";";
}

// With kVersion 5, a found 6 is refused, 5 needs no steps, and 0 to 4 pass because Step can raise
// them. Migrate asks this before it changes a table.
std::string StoreSchema::Refusal(int found, const std::string& where) {
    if (found <= kVersion) return "";
    return where + " has schema version " + std::to_string(found) + ", newer than this devserver knows (" +
           std::to_string(kVersion) + "); run a newer devserver on it";
}

}  // namespace devserver
