#pragma once

#include <optional>
#include <string>

namespace Varnel::Pubkit {

/// The attribution record kept by the measurement partner started with an API key, filled from
/// its deferred deep-link data; a text the data did not carry is written as null.
struct TenjinData {
    bool is_init = false;
    std::optional<std::string> advertising_id;
    std::optional<std::string> ad_network;
    std::optional<std::string> campaign_id;
    std::optional<std::string> campaign_name;
    std::optional<std::string> site_id;
    std::optional<std::string> referrer;
    std::optional<std::string> deferred_deeplink_url;
    bool clicked_tenjin_link = false;
    bool is_first_session = false;
};

}  // namespace Varnel::Pubkit
