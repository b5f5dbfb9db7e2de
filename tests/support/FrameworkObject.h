#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "framework/ads/AdjustManager.h"
#include "framework/ads/AdsManager.h"
#include "framework/ads/FBManager.h"
#include "framework/ads/MmpManager.h"
#include "framework/ads/TenjinManager.h"
#include "framework/backend/AnalyticsManager.h"
#include "framework/backend/RequestManager.h"
#include "framework/core/ABTestingManager.h"
#include "framework/core/VNConfig.h"
#include "framework/core/VNDataManager.h"
#include "framework/assembly/VNManager.h"
#include "framework/services/RateManager.h"
#include "platform/services/Services.h"
#include "tests/support/TestWorld.h"

namespace testing_support {

/// The framework object built in code over simulated services, as the "VNManager" template holds
/// it: VNManager, the partner selector with both partners on inactive children, the request
/// queue, analytics, the data store, the A/B sample, the ad policy (with its overlay, spinner and
/// banner placeholder), the social start-up and the rating prompt. The configuration has all three
/// ad units, both partners with their keys, and a 20 s interval; `configure` changes it and
/// `prepare` runs on the services before anything is created.
class FrameworkObject {
public:
    struct Options {
        std::vector<std::string> simulation = {};
        std::function<void(Varnel::Pubkit::VNConfig&)> configure = {};
        std::function<void(platform::Services&)> prepare = {};
        /// A data folder of an earlier launch, kept by the caller; empty: a fresh one of its own.
        std::string dataDir = {};
    };

    static inline const std::string kSdkKey =
        "Sd4-kEy_0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ_0123456789-abcd";
    static inline const std::string kApiKey = "APIKEY0123456789ABCDEFGHIJKLMNOP";
    static inline const std::string kAppToken = "apptoken1234";

    FrameworkObject() : FrameworkObject(Options{}) {}
    explicit FrameworkObject(Options options) : services(MakeServices(options)) {
        using namespace Varnel::Pubkit;
        if (options.prepare) options.prepare(*services);
        auto config = std::make_shared<VNConfig>();
        config->AndroidInterstitial = "inter";
        config->AndroidRewarded = "rewarded";
        config->AndroidBanner = "banner";
        config->AdsSdkKey = kSdkKey;
        config->MmpTenjinApiKey = kApiKey;
        config->MmpAdjustAppToken = kAppToken;
        config->FbAppId = "1234";
        if (options.configure) options.configure(*config);

        root = test.Create("VNManager");
        root->SetActive(false);
        engine::GameObject* adjustObject = test.Create("Adjust", root);
        engine::GameObject* tenjinObject = test.Create("Tenjin", root);
        adjustObject->SetActive(false);
        tenjinObject->SetActive(false);
        adjust = adjustObject->AddComponent<AdjustManager>();
        tenjin = tenjinObject->AddComponent<TenjinManager>();
        overlay = test.Create("InterstitialOverlay", root);
        loader = test.Create("Loader", overlay);
        banner = test.Create("Banner", root);

        framework = root->AddComponent<VNManager>();
        framework->vnConfig = config;
        mmp = root->AddComponent<MmpManager>();
        mmp->adjustManager = adjust;
        mmp->tenjinManager = tenjin;
        requests = root->AddComponent<RequestManager>();
        analytics = root->AddComponent<AnalyticsManager>();
        data = root->AddComponent<VNDataManager>();
        ab = root->AddComponent<ABTestingManager>();
        ads = root->AddComponent<AdsManager>();
        ads->iInterstitial = overlay;
        ads->iLoader = loader;
        ads->iBanner = banner;
        fb = root->AddComponent<FBManager>();
        rate = root->AddComponent<RateManager>();
        root->SetActive(true);
    }

    static std::unique_ptr<platform::Services> MakeServices(const Options& options) {
        if (options.dataDir.empty()) return platform::Services::ForTests(options.simulation);
        platform::ServicesOptions services;
        services.dataDir = options.dataDir;
        services.overrides = options.simulation;
        services.browser.desktopPresent = false;
        return std::make_unique<platform::Services>(std::move(services));
    }

    /// Runs frames of 1/60 s of real time until `seconds` have passed.
    void Run(double seconds) { test.StepSeconds(seconds); }
    platform::AdMediation& mediation() { return services->ads(); }
    platform::Journal& journal() { return services->journal(); }
    /// Index of the first journal entry of `service` named `name` (after `from`), or -1.
    int IndexOf(const std::string& service, const std::string& name, int from = 0) const {
        const auto& entries = services->journal().entries();
        for (size_t i = static_cast<size_t>(from); i < entries.size(); ++i)
            if (entries[i].service == service && entries[i].name == name) return static_cast<int>(i);
        return -1;
    }

    std::unique_ptr<platform::Services> services;
    LogCapture log;
    TestWorld test;
    engine::GameObject* root = nullptr;
    engine::GameObject* overlay = nullptr;
    engine::GameObject* loader = nullptr;
    engine::GameObject* banner = nullptr;
    Varnel::Pubkit::VNManager* framework = nullptr;
    Varnel::Pubkit::MmpManager* mmp = nullptr;
    Varnel::Pubkit::AdjustManager* adjust = nullptr;
    Varnel::Pubkit::TenjinManager* tenjin = nullptr;
    Varnel::Pubkit::RequestManager* requests = nullptr;
    Varnel::Pubkit::AnalyticsManager* analytics = nullptr;
    Varnel::Pubkit::VNDataManager* data = nullptr;
    Varnel::Pubkit::ABTestingManager* ab = nullptr;
    Varnel::Pubkit::AdsManager* ads = nullptr;
    Varnel::Pubkit::FBManager* fb = nullptr;
    Varnel::Pubkit::RateManager* rate = nullptr;
};

}  // namespace testing_support
