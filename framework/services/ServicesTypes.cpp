/*
 * Hands each reflected type of the player-facing services to the type registry in one call, then
 * lets the localization and sound tables add their own content checks. A new reflected service
 * type needs its own line here before a template can name it.
 */
#include "framework/services/ServicesTypes.h"

#include "framework/services/GdprManager.h"
#include "framework/services/I18nElement.h"
#include "framework/services/I18nManager.h"
#include "framework/services/I18nResourcesManager.h"
#include "framework/services/NoInternetManager.h"
#include "framework/services/PushNotificationManager.h"
#include "framework/services/RateManager.h"
#include "framework/services/SettingManager.h"
#include "framework/services/SoundElement.h"
#include "framework/services/SoundManager.h"
#include "framework/services/SoundResourcesManager.h"
#include "framework/services/VibrationManager.h"

namespace Varnel::Pubkit {

void RegisterServicesTypes() {
    using engine::TypeRegistry;
    TypeRegistry::Register<SettingManager>();
    TypeRegistry::Register<NoInternetManager>();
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
    // These two are static calls, so no manager has to exist yet; the sound one, for example, only
    // stores a callback for paths under "Sounds/".
    I18nResourcesManager::RegisterContentChecks();
    SoundResourcesManager::RegisterContentChecks();
}

}  // namespace Varnel::Pubkit
