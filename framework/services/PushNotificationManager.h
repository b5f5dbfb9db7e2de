#pragma once

#include <string>

#include "framework/core/BaseManager.h"

namespace Varnel::Pubkit {

/// The notification service. On this platform it schedules nothing and reports an empty status.
class PushNotificationManager : public BaseManager {
    ENGINE_REFLECT(PushNotificationManager, BaseManager)

    void Awake() override;
    void DeleteNotification(const std::string& key);
    /// The permission status the session report sends; "" on this platform.
    std::string GetStatus() const;
};

}  // namespace Varnel::Pubkit
