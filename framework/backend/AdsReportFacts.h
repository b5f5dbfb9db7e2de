#pragma once

#include <string>

namespace Varnel::Pubkit {

/// What the session report reads of the ad policy: whether a full-screen ad covers the screen
/// (frame rates count apart then) and the consent flow's facts. The ad policy sits in the ads
/// module above this one, implements this and provides itself to the World under this name.
class AdsReportFacts {
public:
    virtual ~AdsReportFacts() = default;
    virtual bool IsInterstitialOrRewardedVisible() const = 0;
    virtual bool IsConsentFlowShown() const = 0;
    virtual int ConsentFlowStatus() const = 0;
    virtual std::string GetAppTrackingStatus() const = 0;
};

}  // namespace Varnel::Pubkit
