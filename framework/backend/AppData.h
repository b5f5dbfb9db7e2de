#pragma once

#include <memory>
#include <optional>
#include <string>

#include "framework/backend/SessionData.h"

namespace Varnel::Pubkit {

/// The session report: the device and the build, filled once at start, and the open session.
struct AppData {
    std::optional<std::string> device_key;
    int device_platform = 0;
    std::optional<std::string> device_advertising_id;
    std::optional<std::string> device_model;
    std::optional<std::string> device_os_version;
    int device_memory_size = 0;         ///< megabytes
    int device_processor_count = 0;
    int device_processor_frequency = 0;  ///< megahertz
    std::optional<std::string> device_processor_type;
    std::optional<std::string> game_key;
    std::optional<std::string> game_version;
    std::optional<std::string> game_ab_testing;
    std::optional<std::string> sdk_version;
    std::shared_ptr<SessionData> session;  ///< null when none is open
};

}  // namespace Varnel::Pubkit
