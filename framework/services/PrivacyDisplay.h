#pragma once

#include <string>

namespace Varnel::Pubkit {

/// What the settings panel's data-privacy button opens: the consent screen where consent rules
/// apply to the player, the privacy-policy page elsewhere. The ad policy knows which (the
/// ad-mediation service tells it); it sits in the ads module above this one, implements this and
/// provides itself to the World under this name.
class PrivacyDisplay {
public:
    /// The publisher's privacy-policy page, opened where no consent screen applies; the consent
    /// screen's publisher row links it too.
    static inline const std::string DATA_PRIVACY_URL = "https://www.varnel.games/privacy";

    virtual ~PrivacyDisplay() = default;
    virtual void DisplayGDPR() = 0;
};

}  // namespace Varnel::Pubkit
