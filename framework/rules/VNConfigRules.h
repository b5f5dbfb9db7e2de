#pragma once

#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

namespace Varnel::Pubkit {

/// The fields of the configuration record that the publisher's backend may change without a build,
/// and what each may hold. The game checks what the backend serves by them, and the backend checks
/// a change by them before it serves it. No engine here: the backend compiles this file too.
struct VNConfigRules {
    /// The remote fields, by the record's member names.
    static const std::vector<std::string>& RemoteFields();
    /// "" when `value` may stand in the remote field `name`, else what is wrong with it
    /// ("must be a number from 0 to 86400"); a name that is no remote field is wrong too.
    static std::string Problem(const std::string& name, const nlohmann::json& value);
};

}  // namespace Varnel::Pubkit
