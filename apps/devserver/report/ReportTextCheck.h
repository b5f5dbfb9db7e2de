#pragma once

#include <nlohmann/json_fwd.hpp>
#include <string>

namespace devserver {

/// The text rules of a session report, a step of its check after the members and types: every
/// text is well-formed UTF-8, and the keys and identifiers the stores index and the analyses
/// group by (device, game, session, advertising identifiers, A/B sample) hold no control
/// character, so that none is cut at a NUL or forges a line where it is shown.
struct ReportTextCheck {
    /// "" when the texts of `report` (already of the right types) keep the rules, else the first
    /// that does not, naming its member ("device_key must not hold control characters").
    static std::string Problem(const nlohmann::json& report);
};

}  // namespace devserver
