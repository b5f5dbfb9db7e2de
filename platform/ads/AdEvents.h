#pragma once

#include <string>

#include "engine/core/Event.h"
#include "platform/ads/AdError.h"
#include "platform/ads/AdInfo.h"
#include "platform/ads/AdReward.h"

namespace platform {

/// Notifications of a full-screen format; every one carries the ad unit identifier first.
struct FullscreenAdEvents {
    engine::Event<const std::string&, const AdInfo&> OnAdLoadedEvent;
    engine::Event<const std::string&, const AdError&> OnAdLoadFailedEvent;
    engine::Event<const std::string&, const AdError&, const AdInfo&> OnAdDisplayFailedEvent;
    engine::Event<const std::string&, const AdInfo&> OnAdDisplayedEvent;
    engine::Event<const std::string&, const AdInfo&> OnAdHiddenEvent;
    engine::Event<const std::string&, const AdInfo&> OnAdClickedEvent;
    engine::Event<const std::string&, const AdInfo&> OnAdRevenuePaidEvent;
};

/// Notifications of rewarded ads: those of a full-screen format, and the reward, which arrives
/// before hidden when the reward is earned.
struct RewardedAdEvents : FullscreenAdEvents {
    engine::Event<const std::string&, const AdReward&, const AdInfo&> OnAdReceivedRewardEvent;
};

/// Notifications of banners.
struct BannerAdEvents {
    engine::Event<const std::string&, const AdInfo&> OnAdLoadedEvent;
    engine::Event<const std::string&, const AdError&> OnAdLoadFailedEvent;
    engine::Event<const std::string&, const AdInfo&> OnAdClickedEvent;
    engine::Event<const std::string&, const AdInfo&> OnAdRevenuePaidEvent;
};

}  // namespace platform
