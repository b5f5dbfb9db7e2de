#pragma once

#include <array>
#include <string>
#include <vector>

#include "apps/devserver/report/ReportFacts.h"

namespace devserver {

class SqlRunner;

/// Keeps the analyses' tables up to date: the stores call it in the transaction that adds the
/// reports, with the facts of the reports that were new, so a figure counts each report once
/// whichever process stored it. Rows are written in key order, so that processes sharing a store
/// lock them in the same order and never deadlock.
///
///   devices        per device: its sample, install day, highest level reached and won, sessions,
///                  ads, revenue
///   device_days    the days each device reported on; device_levels the levels each device played
///   level_totals   per level: players who reached it, attempts, wins, losses
///   day_totals     per day: players, sessions, games, wins, losses, reports dated by their arrival;
///                  day_ads per day and format
///   cohorts        per install day and sample: players who reported N days after installing
///   sample_totals  per sample: players, and sums and sums of squares per player of sessions,
///                  ads and revenue (for the means and their confidence intervals)
///   device_windows per device and window (kWindows): ads and revenue of its first N days
///   window_totals  per install day, sample and window: sums and sums of squares of those
///   segment_days   per day and segment (the version, country, installer and sample a device
///                  installed with): installs, players, sessions, games, wins, losses
///   segment_ads    per day, segment, ad format and network: paid impressions and revenue
///   segment_cohorts per install day, age and segment: players back that day, revenue made that day
///
/// A report's day is the one it was made on (ReportFacts); one made before its device's install
/// day is dated by its arrival instead, and counted so.
struct ReportSummary {
    /// The windows since install over which samples are compared: day 1, the first 7 and 30 days.
    static constexpr std::array<int, 3> kWindows{1, 7, 30};

    /// Counts `reports` into the tables; "" or the database's error.
    static std::string Add(const std::vector<ReportFacts>& reports, SqlRunner& sql);
    /// Counts every report already stored (a store brought up from a version without the tables).
    static std::string Rebuild(SqlRunner& sql, const TimeZone& zone);
    /// Takes every figure the reports of `deviceKey` (read from the reports table, dated in
    /// `zone`) drew out of the tables, as if the device had never reported; the caller removes
    /// the reports themselves. "" or the database's error.
    static std::string Remove(const std::string& deviceKey, const TimeZone& zone, SqlRunner& sql);
    /// Empties the tables, to count them afresh with Rebuild.
    static std::string Clear(SqlRunner& sql);
    /// `a` + `b` in SQL, held within the doubles (PostgreSQL refuses a sum past them).
    static std::string SaturatedSum(const std::string& a, const std::string& b);
};

}  // namespace devserver
