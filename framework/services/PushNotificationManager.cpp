/*
 * Passes notification deletions and status queries to the current platform services, looked up
 * again at each call.
 */
#include "framework/services/PushNotificationManager.h"

#include "platform/services/Services.h"

namespace Varnel::Pubkit {

void PushNotificationManager::Reflect(engine::TypeBuilder<PushNotificationManager>&) {}

void PushNotificationManager::Awake() {
    EnterSlot<PushNotificationManager>(*this);
}

void PushNotificationManager::DeleteNotification(const std::string& key) {
    // Without platform services the request is dropped silently.
    if (platform::Services* services = platform::Services::Current()) services->notifications().DeleteNotification(key);
}

std::string PushNotificationManager::GetStatus() const {
    platform::Services* services = platform::Services::Current();
    // Without services the status is the empty string, so callers need no separate error case.
    return services ? services->notifications().GetStatus() : "";
}

}  // namespace Varnel::Pubkit
