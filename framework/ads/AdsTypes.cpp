/*
 * Puts the ads module's concrete component types into the engine's type registry with one Register
 * call each. MmpBaseManager has no call of its own here; it is reached through a partner such as
 * TenjinManager, which derives from it.
 */
#include "framework/ads/AdsTypes.h"

#include "framework/ads/AdjustManager.h"
#include "framework/ads/Ads.h"
#include "framework/ads/AdsManager.h"
#include "framework/ads/FBManager.h"
#include "framework/ads/MmpManager.h"
#include "framework/ads/TenjinManager.h"
#include "framework/ads/TestAdScreen.h"
#include "framework/ads/UtilsAds.h"

namespace Varnel::Pubkit {

void RegisterAdsTypes() {
    using engine::TypeRegistry;
    TypeRegistry::Register<MmpManager>();
    TypeRegistry::Register<AdsManager>();
    TypeRegistry::Register<AdjustManager>();
    TypeRegistry::Register<TenjinManager>();
    TypeRegistry::Register<FBManager>();
    TypeRegistry::Register<UtilsAds>();
    TypeRegistry::Register<Ads>();
    TypeRegistry::Register<TestAdScreen>();
}

}  // namespace Varnel::Pubkit
