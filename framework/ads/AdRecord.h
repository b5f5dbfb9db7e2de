#pragma once

#include <string>

namespace Varnel::Pubkit {

/// The three ad formats, as the session's ad lists are kept.
enum class AdFormat { Interstitial, Rewarded, Banner };

/// The record of one paid impression, as the session report carries it.
struct AdData {
    float revenue = 0;  ///< US dollars
    std::string country_code;
    std::string network_name;
    std::string ad_unit_id;
    std::string network_placement;
    std::string placement;
    std::string creative_id;
};

}  // namespace Varnel::Pubkit
