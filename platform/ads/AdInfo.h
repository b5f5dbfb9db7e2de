#pragma once

#include <string>

namespace platform {

/// What the ad-mediation service tells about one ad.
struct AdInfo {
    std::string adUnitIdentifier;    ///< the ad unit it was loaded for
    std::string adFormat;            ///< "INTER", "REWARDED" or "BANNER"
    std::string networkName;         ///< the ad network that filled it
    std::string networkPlacement;    ///< the network's own placement identifier
    std::string placement;           ///< the placement name given at show (banner: set placement)
    std::string creativeIdentifier;  ///< the creative shown
    double revenue = 0;              ///< revenue of the impression, US dollars; 0 before it is shown
    std::string revenuePrecision;    ///< "exact" once revenue is known
};

}  // namespace platform
