#pragma once

#include <map>
#include <memory>
#include <string>

#include "framework/ads/MmpBaseManager.h"
#include "framework/backend/TenjinData.h"

namespace platform {
class ApiKeyPartnerInstance;
}

namespace Varnel::Pubkit {

/// The measurement partner started with an API key: it connects, takes the milestone events and
/// the consent, and delivers the deferred deep link that fills the attribution record.
class TenjinManager : public MmpBaseManager {
    ENGINE_REFLECT(TenjinManager, MmpBaseManager)

    /// The attribution record; the session report carries this very record.
    std::shared_ptr<TenjinData> tenjinData = std::make_shared<TenjinData>();

    /// Starts the partner unless its instance is live.
    void Init() override;
    void SendEvent(const std::string& eventName) override;
    void SetConsent(bool consent) override;
    /// Back in the foreground: starts again only if the partner lost its instance.
    void OnApplicationPause(bool paused) override;
    /// The partner's instance outlives the framework's shutdown; nothing to undo.
    void OnDestroy() override {}

    /// The interstitial count as a bucket 0–7.
    int GetInters() const;
    /// The rewarded count as a bucket 0–56 in steps of 8.
    int GetRewards() const;
    /// Copies the deep-link data's attribution members into tenjinData.
    void DeferredDeeplinkCallback(const std::map<std::string, std::string>& data);

    /// Buckets of a count, as GetInters and GetRewards give them.
    static int InterstitialBucket(int count);
    static int RewardedBucket(int count);

private:
    bool IsLive() const;

    std::shared_ptr<platform::ApiKeyPartnerInstance> _tenjin;
};

}  // namespace Varnel::Pubkit
