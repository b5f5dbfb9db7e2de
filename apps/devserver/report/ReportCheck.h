#pragma once

#include <nlohmann/json_fwd.hpp>
#include <cstddef>
#include <string>

namespace devserver {

/// Checks that a session report has the members and JSON types the game writes: texts (or null),
/// integers, numbers, booleans, a session with a non-empty key, its games, ads and counters.
/// Members the checker does not know are allowed, so a newer game still reports, but no part of a
/// report may nest deeper than kMaxDepth: the JSON library reads, copies and writes nesting
/// recursively, so a deep report would overflow the stack wherever it is used.
struct ReportCheck {
    /// Arrays and objects inside one another, the report itself counting as 1 (the game's own
    /// reports reach 4).
    static constexpr size_t kMaxDepth = 32;

    /// Reads a posted body into `report`: "" when it is a session report within the depth bound,
    /// else what is wrong ("the body is not JSON", the first Problem).
    static std::string Parse(const std::string& body, nlohmann::json& report);
    /// "" when `report` is a session report, else the first thing wrong, naming its member
    /// ("session.games[1].level must be an integer").
    static std::string Problem(const nlohmann::json& report);

    /// A stored report's text as it may be served and read again: itself when it nests no deeper
    /// than kMaxDepth, else {"withheld": reason}. Stores call it on what they read back, since
    /// an older backend stored deep reports unchecked.
    static std::string Servable(const std::string& storedBody);
    /// Whether JSON text nests arrays and objects deeper than `limit`, read without parsing it, so
    /// that no parser or writer recurses past the bound.
    static bool NestsDeeperThan(const std::string& text, size_t limit);
};

}  // namespace devserver
