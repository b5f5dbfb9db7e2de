#pragma once

#include <string>

namespace Varnel::Pubkit {

/// The attribution record of the partner started with an API key, filled from its deferred deep
/// link; the session report carries it.
struct TenjinData {
    bool is_init = false;
    std::string advertising_id;
    std::string ad_network;
    std::string campaign_id;
    std::string campaign_name;
    std::string site_id;
    std::string referrer;
    std::string deferred_deeplink_url;
    bool clicked_tenjin_link = false;
    bool is_first_session = false;
};

}  // namespace Varnel::Pubkit
