#pragma once

#include <memory>
#include <string>
#include <vector>

#include "framework/core/BaseManager.h"
#include "framework/core/ManagerSlot.h"
#include "framework/core/VNConfig.h"
#include "framework/core/VNFramework.h"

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
/// slot here (it provides itself to the World, whose table the slots read); the game reports the
/// start and end of each level to it. Only the game and the top of the framework include this
/// header: the managers see the framework object as a `VNFramework`.
class VNManager : public BaseManager, public VNFramework {
    ENGINE_REFLECT(VNManager, BaseManager)

    static inline const std::string VERSION = "0.1.0";
    /// The live framework object.
    static VNManager* instance();

    bool HasGameStarted = false;
    /// Where this launch's configuration comes from: "shipped" (the record alone) or "backend"
    /// (the record with the last good copy the backend served).
    std::string configSource = "shipped";
    std::shared_ptr<VNConfig> vnConfig;
    ManagerSlot<ABTestingManager> abTestingManager;
    ManagerSlot<AdsManager> adsManager;
    ManagerSlot<AnalyticsManager> analyticsManager;
    ManagerSlot<FBManager> fbManager;
    ManagerSlot<GdprManager> gdprManager;
    ManagerSlot<I18nManager> i18nManager;
    ManagerSlot<MmpManager> mmpManager;
    ManagerSlot<NoInternetManager> noInternetManager;
    ManagerSlot<PushNotificationManager> pushNotificationManager;
    ManagerSlot<RateManager> rateManager;
    ManagerSlot<RequestManager> requestManager;
    ManagerSlot<SettingManager> settingManager;
    ManagerSlot<SoundManager> soundManager;
    ManagerSlot<VibrationManager> vibrationManager;
    ManagerSlot<VNDataManager> dataManager;

    void Awake() override;
    void Start() override;

    /// True in the authoring environment or on a developer install.
    static bool IsTestBuild();
    int GetPlayerLaunchCount() const;
    bool IsFirstTimeAppLaunched() const override { return GetPlayerLaunchCount() == 1; }
    VNConfig* config() const override { return vnConfig.get(); }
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
    /// Tells the A/B manager the test in force: the one of `config`.
    void MakeTestKnown(const VNConfig& config);

    std::shared_ptr<VNConfig> _shippedConfig;  ///< the record before the backend's copy
    static void CheckManagerOrder(const VNManager& framework, std::vector<engine::ContentProblem>& problems);
};

}  // namespace Varnel::Pubkit
