/*
 * Puts the framework's classes into the engine's type registry in one call, so that content can
 * name them. The configuration record goes in first, then the framework object and the managers
 * with the screen elements they use. Two content checks follow the last registration.
 */
#include "framework/core/FrameworkTypes.h"

#include "framework/ads/AdjustManager.h"
#include "framework/ads/Ads.h"
#include "framework/ads/AdsManager.h"
#include "framework/ads/FBManager.h"
#include "framework/ads/MmpManager.h"
#include "framework/ads/TenjinManager.h"
#include "framework/ads/TestAdScreen.h"
#include "framework/ads/UtilsAds.h"
#include "framework/core/ABTestingManager.h"
#include "framework/backend/AnalyticsManager.h"
#include "framework/backend/RequestManager.h"
#include "framework/core/VNConfig.h"
#include "framework/core/VNDataManager.h"
#include "framework/core/VNManager.h"
#include "framework/services/NoInternetManager.h"
#include "framework/services/SettingManager.h"
#include "framework/services/GdprManager.h"
#include "framework/services/I18nElement.h"
#include "framework/services/I18nManager.h"
#include "framework/services/I18nResourcesManager.h"
#include "framework/services/PushNotificationManager.h"
#include "framework/services/RateManager.h"
#include "framework/services/SoundElement.h"
#include "framework/services/SoundManager.h"
#include "framework/services/SoundResourcesManager.h"
#include "framework/services/VibrationManager.h"

namespace Varnel::Pubkit {

// VNConfigNotification has no line here although it is reflected: it occurs only as the element
// type of VNConfig's `NotificationsAuto`. The interfaces PartnerEvents and VNFramework have none
// either, being abstract; their implementers are found through the World instead. A new manager
// that a template is to name needs its own line and its header above.
void RegisterFrameworkTypes() {
    using engine::TypeRegistry;
    TypeRegistry::Register<VNConfig>();
    TypeRegistry::Register<VNManager>();
    TypeRegistry::Register<VNDataManager>();
    TypeRegistry::Register<MmpManager>();
    TypeRegistry::Register<AdsManager>();
    TypeRegistry::Register<SettingManager>();
    TypeRegistry::Register<NoInternetManager>();
    TypeRegistry::Register<AdjustManager>();
    TypeRegistry::Register<TenjinManager>();
    TypeRegistry::Register<FBManager>();
    TypeRegistry::Register<ABTestingManager>();
    TypeRegistry::Register<UtilsAds>();
    TypeRegistry::Register<Ads>();
    TypeRegistry::Register<TestAdScreen>();
    TypeRegistry::Register<RequestManager>();
    TypeRegistry::Register<AnalyticsManager>();
    TypeRegistry::Register<GdprManager>();
    TypeRegistry::Register<I18nResourcesManager>();
    TypeRegistry::Register<I18nManager>();
    TypeRegistry::Register<I18nElement>();
    TypeRegistry::Register<SoundResourcesManager>();
    TypeRegistry::Register<SoundElement>();
    TypeRegistry::Register<SoundManager>();
    TypeRegistry::Register<VibrationManager>();
    TypeRegistry::Register<PushNotificationManager>();
    TypeRegistry::Register<RateManager>();
    // These two resource managers bring checks of their own content besides their type. The calls
    // stand after the whole list, so every framework type above is already registered when the
    // checks are added.
    I18nResourcesManager::RegisterContentChecks();
    SoundResourcesManager::RegisterContentChecks();
}

}  // namespace Varnel::Pubkit
