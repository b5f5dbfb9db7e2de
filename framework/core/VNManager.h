#pragma once

#include <memory>
#include <string>
#include <vector>

#include "framework/core/BaseManager.h"
#include "framework/core/VNConfig.h"

namespace Varnel::Pubkit {

class VNDataManager;

class ABTestingManager;
class AdsManager;
class AnalyticsManager;
class FBManager;
class GdprManager;
class I18nManager;
class MmpManager;
class NoInternetManager;
class PushNotificationManager;
class RateManager;
class RequestManager;
class SettingManager;
class SoundManager;
class VibrationManager;

/// The framework object: one per run, created before the first scene from the "VNManager"
/// template, surviving scene loads. Each service manager of the template enters itself in its
/// slot here; the game reports the start and end of each level to it.
class VNManager : public BaseManager {
    ENGINE_REFLECT(VNManager, BaseManager)

    static inline const std::string VERSION = "0.1.0";
    /// The live framework object.
    static VNManager* instance();

    bool HasGameStarted = false;
    /// Where this launch's configuration comes from: "shipped" (the record alone) or "backend"
    /// (the record with the last good copy the backend served).
    std::string configSource = "shipped";
    std::shared_ptr<VNConfig> vnConfig;
    engine::Ref<ABTestingManager> abTestingManager;
    engine::Ref<AdsManager> adsManager;
    engine::Ref<AnalyticsManager> analyticsManager;
    engine::Ref<FBManager> fbManager;
    engine::Ref<GdprManager> gdprManager;
    engine::Ref<I18nManager> i18nManager;
    engine::Ref<MmpManager> mmpManager;
    engine::Ref<NoInternetManager> noInternetManager;
    engine::Ref<PushNotificationManager> pushNotificationManager;
    engine::Ref<RateManager> rateManager;
    engine::Ref<RequestManager> requestManager;
    engine::Ref<SettingManager> settingManager;
    engine::Ref<SoundManager> soundManager;
    engine::Ref<VibrationManager> vibrationManager;
    engine::Ref<VNDataManager> dataManager;

    void Awake() override;
    void Start() override;

    /// True in the authoring environment or on a developer install.
    static bool IsTestBuild();
    int GetPlayerLaunchCount() const;
    bool IsFirstTimeAppLaunched() const { return GetPlayerLaunchCount() == 1; }
    void CheckMmpLaunchCountEvent();
    /// The game entered play at `level`; a second start without a finish is ignored.
    void OnGameStarted(int level);
    /// The game ended a level (won or lost); a finish without a start is ignored.
    void OnGameFinished(bool levelComplete, float score);
    /// The player left a level unfinished (Back during play): the attempt stays reported as
    /// started, with its time so far, and the next start is a new attempt. Not a finish: nothing
    /// counts it as played.
    void OnGameAbandoned();

private:
    void ApplyRemoteConfig();
    void FetchRemoteConfig();
    static void CheckManagerOrder(const VNManager& framework, std::vector<engine::ContentProblem>& problems);
};

}  // namespace Varnel::Pubkit
