#include "framework/core/FrameworkTypes.h"

#include "framework/ads/AdjustManager.h"
#include "framework/ads/Ads.h"
#include "framework/ads/AdsManager.h"
#include "framework/ads/FBManager.h"
#include "framework/ads/MmpManager.h"
#include "framework/ads/TenjinManager.h"
#include "framework/ads/UtilsAds.h"
#include "framework/core/ABTestingManager.h"
#include "framework/backend/AnalyticsManager.h"
#include "framework/backend/RequestManager.h"
#include "framework/core/VNConfig.h"
#include "framework/core/VNDataManager.h"
#include "framework/core/VNManager.h"
#include "framework/services/NoInternetManager.h"
#include "framework/services/SettingManager.h"

namespace Varnel::Pubkit {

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
    TypeRegistry::Register<RequestManager>();
    TypeRegistry::Register<AnalyticsManager>();
}

}  // namespace Varnel::Pubkit
