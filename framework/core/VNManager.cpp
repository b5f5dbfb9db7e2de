/*
 * Sets up the single framework object, settles the configuration for this launch and passes level
 * starts and finishes to the analytics and the data store. Awake claims the instance and fixes the
 * log switches; Start then counts the launch. `HasGameStarted` pairs each finish with one start.
 */
#include "framework/core/VNManager.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "framework/ads/MmpManager.h"
#include "framework/backend/AnalyticsManager.h"
#include "framework/core/VNDataManager.h"
#include "game/base/FrameworkInstance.h"
#include "game/base/VNBehaviour.h"

namespace Varnel::Pubkit {

void VNManager::Reflect(engine::TypeBuilder<VNManager>& type) { type.Field("vnConfig", &VNManager::vnConfig); }

VNManager* VNManager::instance() { return FrameworkInstance::instance->get(); }

bool VNManager::IsTestBuild() { return VNBehaviour::IsTestBuild(); }

void VNManager::Awake() {
    if (instance()) {
        // A second framework object (a template copy in a scene, say) removes itself at once.
        engine::DestroyImmediate(&gameObject());
        // The object has just been destroyed, so nothing of it may be touched past this point.
        return;
    }
    FrameworkInstance::instance = this;
    setVnManager(this);
    engine::DontDestroyOnLoad(&gameObject());
    if (!vnConfig) {
        engine::Log::Error("[Pubkit] VNManager has no configuration record");
        vnConfig = std::make_shared<VNConfig>();
    }
    // Changes the shared record itself, so all its holders see the logs off. It has to come before
    // `activeLogs` is copied to FrameworkInstance below.
    if (!IsTestBuild()) {
        vnConfig->activeLogs = 0;
        vnConfig->ABDebugLog = false;
    }
    FrameworkInstance::activeLogs = vnConfig->activeLogs;
    engine::Log::Info("[Pubkit] VNManager : Initialize !");
}

// The increment comes before the check: a stored 19 becomes 20 and sends the event on this very
// launch.
void VNManager::Start() {
    if (!dataManager) return;
    dataManager->IncrementPlayerLaunchCount();
    CheckMmpLaunchCountEvent();
}

// Reads through the registered framework object, not `this`. The 0 given without a data store also
// makes IsFirstTimeAppLaunched false.
int VNManager::GetPlayerLaunchCount() const {
    VNManager* framework = vnManager();
    return framework && framework->dataManager ? framework->dataManager->GetPlayerLaunchCount() : 0;
}

void VNManager::CheckMmpLaunchCountEvent() {
    // Equality, not a threshold: launch 21 sends nothing.
    if (GetPlayerLaunchCount() != 20 || !mmpManager) return;
    MmpManager* partners = mmpManager.get();
    // The partners normally start before this first frame; the launch still counts for them then.
    if (partners->initialized()) return partners->SendEvent("20_game_launch");
    partners->OnMmpsInit.Add([partners] { partners->SendEvent("20_game_launch"); }, partners);
}

void VNManager::OnGameStarted(int level) {
    // The flag changes before the calls below, so a start reported from within them is ignored.
    if (HasGameStarted) return;
    HasGameStarted = true;
    if (analyticsManager) analyticsManager->OnGameStarted(level);
    if (dataManager) dataManager->IncrementPlayerGameCount();
}

// Clearing the flag first lets a repeated finish count the level only once.
void VNManager::OnGameFinished(bool levelComplete, float score) {
    if (!HasGameStarted) return;
    HasGameStarted = false;
    if (analyticsManager) analyticsManager->OnGameFinished(levelComplete, score);
    if (dataManager) dataManager->IncrementLevelPlayed(levelComplete);
}

}  // namespace Varnel::Pubkit
