#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "apps/devserver/analyses/Analyses.h"
#include "apps/devserver/analyses/Breakdown.h"
#include "apps/devserver/analyses/Experiment.h"
#include "apps/devserver/store/ReportStore.h"

namespace devserver {

/// What the page is drawn from: the analyses' figures, the count and the latest of the reports.
struct DashboardData {
    Analyses figures;
    Breakdown breakdown;                  ///< the figures of the filter the page asks for
    std::vector<Experiment> experiments;  ///< of figures.samples
    std::string problem;  ///< why the figures could not be read ("" when they could)
    int64_t reportCount = 0;
    std::vector<StoredReport> latest;  ///< newest first
    AdActionCounts adActions;
    ReadSource readsFrom;  ///< where the figures were read
};

/// The dashboard page: the filters, daily totals, eCPM per format and network, the retention
/// triangle, the lifetime-value curve, the experiment panel (DashboardPanels), then the level
/// funnel, retention by install day, the A/B samples with their confidence intervals, ads and
/// revenue per day and format, sessions per day, ad totals, cross-promotion, frame rates and the
/// latest sessions; each analysis a chart drawn here as SVG with its table (and its CSV) under
/// it. The page needs no script. Every text that came from a game is escaped.
struct Dashboard {
    static std::string Render(const DashboardData& data);
    /// `text` made safe inside HTML text and attribute values.
    static std::string Escape(const std::string& text);
    /// `value` with `decimals` decimals; four significant digits when huge, "n/a" when no number.
    static std::string Number(double value, int decimals = 0);
    /// A table of escaped cells; an empty one says "nothing yet".
    static std::string Table(const std::vector<std::string>& headings, const std::vector<std::vector<std::string>>& rows);
};

}  // namespace devserver
