#pragma once

#include <nlohmann/json_fwd.hpp>
#include <string>

namespace devserver {

/// Checks that a session report has the members and JSON types the game writes: texts (or null),
/// integers, numbers, booleans, a session with a non-empty key, its games, ads and counters.
/// Members the checker does not know are allowed, so a newer game still reports.
struct ReportCheck {
    /// "" when `report` is a session report, else the first thing wrong, naming its member
    /// ("session.games[1].level must be an integer").
    static std::string Problem(const nlohmann::json& report);
};

}  // namespace devserver
