#pragma once

#include <string>

namespace platform {

class Journal;

/// The notification service. On this platform it schedules nothing and reports an empty status.
class Notifications {
public:
    explicit Notifications(Journal& journal) : _journal(journal) {}

    /// The permission status text; "" on this platform.
    std::string GetStatus() const { return ""; }
    /// Removes a scheduled notification (there are none here); recorded.
    void DeleteNotification(const std::string& key);

private:
    Journal& _journal;
};

}  // namespace platform
