#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "apps/devserver/analyses/Analyses.h"
#include "apps/devserver/store/ReportStore.h"

namespace devserver {

/// What the page is drawn from: the analyses' figures, the count and the latest of the reports.
struct DashboardData {
    Analyses figures;
    std::string problem;  ///< why the figures could not be read ("" when they could)
    int64_t reportCount = 0;
    std::vector<StoredReport> latest;  ///< newest first
    AdActionCounts adActions;
    ReadSource readsFrom;  ///< where the figures were read
};

/// The dashboard page: the level funnel, retention by install day, the A/B samples with their
/// confidence intervals, ads and revenue per day and format, then sessions per day, ad totals,
/// cross-promotion, frame rates and the latest sessions; each analysis a chart drawn here as SVG
/// with its table under it. The page needs no script. Every text that came from a game is escaped.
struct Dashboard {
    static std::string Render(const DashboardData& data);
    /// `text` made safe inside HTML text and attribute values.
    static std::string Escape(const std::string& text);
};

}  // namespace devserver
