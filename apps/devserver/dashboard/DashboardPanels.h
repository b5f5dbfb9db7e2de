#pragma once

#include <string>
#include <vector>

#include "apps/devserver/analyses/Breakdown.h"
#include "apps/devserver/analyses/Experiment.h"

namespace devserver {

/// The dashboard's sections a publisher decides by, each a chart or table with its CSV: the
/// filters, daily totals, eCPM per format and network, the retention triangle, the lifetime-value
/// curve and the experiment panel.
struct DashboardPanels {
    static std::string Filters(const Breakdown& figures);
    static std::string Daily(const Breakdown& figures);
    static std::string Ecpm(const Breakdown& figures);
    static std::string Triangle(const Breakdown& figures);
    static std::string LifetimeValue(const Breakdown& figures);
    static std::string Experiments(const std::vector<Experiment>& experiments);
};

}  // namespace devserver
