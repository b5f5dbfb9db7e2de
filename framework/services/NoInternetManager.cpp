/*
 * Shows or hides one authored screen from the platform's reachability; the state is sampled only
 * when CheckInternet is called.
 */
#include "framework/services/NoInternetManager.h"

#include "platform/services/Services.h"

namespace Varnel::Pubkit {

void NoInternetManager::Reflect(engine::TypeBuilder<NoInternetManager>& type) {
    type.Field("canvas", &NoInternetManager::canvas);
}

void NoInternetManager::Awake() {
    EnterSlot<NoInternetManager>(*this);
    if (canvas) canvas->SetActive(false);
}

void NoInternetManager::CheckInternet() {
    platform::Services* services = platform::Services::Current();
    // Without platform services the device counts as online, so the screen is hidden.
    bool offline = services && services->network().reachability() == platform::Reachability::NotReachable;
    if (canvas) canvas->SetActive(offline);
}

}  // namespace Varnel::Pubkit
