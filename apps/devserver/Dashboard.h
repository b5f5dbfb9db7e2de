#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "apps/devserver/ReportStore.h"

namespace devserver {

/// The dashboard page: sessions over time, games per level with wins and losses, ads shown and
/// their revenue, frame rates and the latest sessions, as tables and charts drawn here as SVG.
/// The page needs no script. Every text that came from a game is escaped.
struct Dashboard {
    static std::string Render(const std::vector<StoredReport>& reports,
                              const std::map<std::string, std::map<std::string, int64_t>>& adActions);
    /// `text` made safe inside HTML text and attribute values.
    static std::string Escape(const std::string& text);
};

}  // namespace devserver
