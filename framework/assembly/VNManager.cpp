#include "framework/assembly/VNManager.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/content/TypeInfo.h"
#include "framework/ads/AdsManager.h"
#include "framework/ads/MmpManager.h"
#include "framework/backend/AnalyticsManager.h"
#include "framework/backend/RequestManager.h"
#include "framework/core/ABTestingManager.h"
#include "framework/core/VNDataManager.h"
#include "framework/core/VNRemoteConfig.h"
#include "framework/services/SettingManager.h"
#include "base/FrameworkInstance.h"
#include "base/VNBehaviour.h"

namespace Varnel::Pubkit {

void VNManager::Reflect(engine::TypeBuilder<VNManager>& type) {
    type.Field("vnConfig", &VNManager::vnConfig).Check(CheckManagerOrder);
}

namespace {

// Where the first component of type T sits on `object`, or -1.
template <class T>
int PositionOf(const engine::GameObject& object) {
    const auto& components = object.components();
    for (size_t i = 0; i < components.size(); ++i)
        if (dynamic_cast<const T*>(components[i].get())) return static_cast<int>(i);
    return -1;
}

std::string TypeName(const engine::Component& component) {
    const engine::TypeInfo* type = engine::TypeRegistry::Of(component);
    return type ? type->name() : "a component";
}

// A manager whose creation step reads another manager's slot, and why.
struct CreationNeed {
    const char* reader;
    int readerAt;
    const char* needed;
    int neededAt;
    const char* why;
};

}  // namespace

// Components wake in the template's order, and some creation steps read slots that other
// managers fill in theirs: that order is part of the template, checked when it is read.
void VNManager::CheckManagerOrder(const VNManager& framework, std::vector<engine::ContentProblem>& problems) {
    const engine::GameObject& object = framework.gameObject();
    const auto& components = object.components();
    const int self = PositionOf<VNManager>(object);
    for (int i = 0; i < self; ++i) {
        const engine::Component* component = components[static_cast<size_t>(i)].get();
        if (!dynamic_cast<const BaseManager*>(component) && !dynamic_cast<const VNDataManager*>(component)) continue;
        problems.push_back({"",
                            TypeName(*component) + " comes before VNManager, whose creation step publishes the "
                                                   "framework object that every manager registers in: VNManager must be the first",
                            component});
    }
    const int ads = PositionOf<AdsManager>(object), settings = PositionOf<SettingManager>(object);
    const int data = PositionOf<VNDataManager>(object);
    const char* adsWhy = "the ad policy's creation step starts the measurement partners and hands the stored ads "
                         "consent to the ad service";
    const char* settingsWhy = "the settings panel's creation step writes the A/B sample into its version line";
    const CreationNeed needs[] = {
        {"AdsManager", ads, "MmpManager", PositionOf<MmpManager>(object), adsWhy},
        {"AdsManager", ads, "RequestManager", PositionOf<RequestManager>(object), adsWhy},
        {"AdsManager", ads, "VNDataManager", data, adsWhy},
        {"SettingManager", settings, "ABTestingManager", PositionOf<ABTestingManager>(object), settingsWhy},
        {"SettingManager", settings, "VNDataManager", data, settingsWhy},
    };
    for (const CreationNeed& need : needs) {
        if (need.readerAt < 0 || need.neededAt < 0 || need.neededAt < need.readerAt) continue;
        // The error names the manager that has to move up.
        problems.push_back({"",
                            std::string(need.needed) + " must come before " + need.reader + " on the template: " + need.why,
                            components[static_cast<size_t>(need.neededAt)].get()});
    }
}

VNManager* VNManager::instance() { return VNMANAGER->get(); }

bool VNManager::IsTestBuild() { return VNBehaviour::IsTestBuild(); }

void VNManager::Awake() {
    if (instance()) {
        // A second framework object (a template copy in a scene, say) removes itself at once.
        engine::DestroyImmediate(&gameObject());
        return;
    }
    setVnManager(this);
    gameObject().world()->Provide<VNFramework>(*this);
    engine::DontDestroyOnLoad(&gameObject());
    if (!vnConfig) {
        engine::Log::Error("[Pubkit] VNManager has no configuration record");
        vnConfig = std::make_shared<VNConfig>();
    }
    ApplyRemoteConfig();
    if (!IsTestBuild()) {
        vnConfig->activeLogs = 0;
        vnConfig->ABDebugLog = false;
    }
    FrameworkInstance::activeLogs = vnConfig->activeLogs;
    engine::Log::Info("[Pubkit] VNManager : Initialize !");
}

void VNManager::Start() {
    FetchRemoteConfig();
    if (!dataManager) return;
    dataManager->IncrementPlayerLaunchCount();
    CheckMmpLaunchCountEvent();
}

// Before any manager reads the record: the whole launch runs on one configuration. The template's
// record is shared by every launch of the process, so the launch gets a copy of its own.
void VNManager::ApplyRemoteConfig() {
    VNDataManager* data = gameObject().GetComponent<VNDataManager>();
    std::string kept = data ? data->GetRemoteConfig() : "";
    _shippedConfig = vnConfig;
    if (!kept.empty()) {
        auto config = std::make_shared<VNConfig>(*vnConfig);
        if (VNRemoteConfig::Apply(kept, *config) > 0) {
            vnConfig = config;
            configSource = "backend";
        }
    }
    engine::Log::Info("[Pubkit][CONFIG] in force (" + configSource + "): " + VNRemoteConfig::InForce(*vnConfig));
}

// What the backend serves now is kept for the next launch; this one keeps what it started with,
// but for the A/B test, which enrols the player as soon as the backend has named it.
void VNManager::FetchRemoteConfig() {
    if (!requestManager) return MakeTestKnown(*vnConfig);
    RequestManager* requests = requestManager.get();
    requests->SendGet(requests->GetConfigUrl(VNRemoteConfig::PATH), [this](std::optional<std::string> served) {
        VNDataManager* data = dataManager.get();
        if (!served || !data) return MakeTestKnown(*vnConfig);  // offline or refused: the last good copy stays
        std::string merged = VNRemoteConfig::Merged(*served, data->GetRemoteConfig());
        if (merged.empty()) return MakeTestKnown(*vnConfig);
        data->SetRemoteConfig(merged);
        VNConfig next = _shippedConfig ? *_shippedConfig : *vnConfig;
        VNRemoteConfig::Apply(merged, next);
        MakeTestKnown(next);
    }, VNRemoteConfig::MAX_ANSWER_BYTES);
}

void VNManager::MakeTestKnown(const VNConfig& config) {
    if (abTestingManager) abTestingManager->OnTestKnown(config.ABVersion, config.ABSamples);
}

int VNManager::GetPlayerLaunchCount() const {
    VNManager* framework = vnManager();
    return framework && framework->dataManager ? framework->dataManager->GetPlayerLaunchCount() : 0;
}

void VNManager::CheckMmpLaunchCountEvent() {
    if (GetPlayerLaunchCount() != 20 || !mmpManager) return;
    MmpManager* partners = mmpManager.get();
    // The partners normally start before this first frame; the launch still counts for them then.
    if (partners->initialized()) return partners->SendEvent("20_game_launch");
    partners->OnMmpsInit.Add([partners] { partners->SendEvent("20_game_launch"); }, partners);
}

void VNManager::OnGameStarted(int level) {
    if (HasGameStarted) return;
    HasGameStarted = true;
    if (analyticsManager) analyticsManager->OnGameStarted(level);
    if (dataManager) dataManager->IncrementPlayerGameCount();
}

void VNManager::OnGameFinished(bool levelComplete, float score) {
    if (!HasGameStarted) return;
    HasGameStarted = false;
    if (analyticsManager) analyticsManager->OnGameFinished(levelComplete, score);
    if (dataManager) dataManager->IncrementLevelPlayed(levelComplete);
}

void VNManager::OnGameAbandoned() {
    if (!HasGameStarted) return;
    HasGameStarted = false;
    if (analyticsManager) analyticsManager->OnGameAbandoned();
}

}  // namespace Varnel::Pubkit
