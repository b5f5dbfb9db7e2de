#pragma once

#include <optional>
#include <string>

namespace Varnel::Pubkit {

/// One paid ad impression of a session report, as the ad policy builds it from the mediation
/// service's revenue report. A text the service never gave is written as null.
struct AdData {
    float revenue = 0;
    std::optional<std::string> country_code;
    std::optional<std::string> network_name;
    std::optional<std::string> ad_unit_id;
    std::optional<std::string> network_placement;
    std::optional<std::string> placement;
    std::optional<std::string> creative_id;
};

}  // namespace Varnel::Pubkit
