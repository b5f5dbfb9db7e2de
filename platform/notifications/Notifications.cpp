/*
 * Only journals the deletion, since no notification is ever scheduled here.
 */
#include "platform/notifications/Notifications.h"

#include "platform/core/Journal.h"

namespace platform {

void Notifications::DeleteNotification(const std::string& key) {
    _journal.Call("notifications", "DeleteNotification", {{"key", key}});
}

}  // namespace platform
