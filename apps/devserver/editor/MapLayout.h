#pragma once

#include <string>

#include <nlohmann/json.hpp>

namespace devserver {

/// The shipped maps' and replays' own layout, so that a file read and written unchanged stays
/// byte for byte what it was: a map is its root's members one a line, each child on a line of
/// its own; a replay is one step a line. Values are written compactly with ", " and ": ".
class MapLayout {
public:
    static std::string Map(const nlohmann::ordered_json& map);
    static std::string Replay(const nlohmann::ordered_json& replay);
    /// One value on one line.
    static std::string Compact(const nlohmann::ordered_json& value);
};

}  // namespace devserver
