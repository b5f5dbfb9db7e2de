#pragma once

#include <optional>
#include <string>

namespace Varnel::Pubkit {

/// A cross-promotion ad as the publisher's backend answers it.
struct AdJson {
    std::string game_key;
    int game_id = 0;
    int video_id = 0;
    int device_id = 0;
    std::string link = {};
    std::string video = {};
    std::string name = {};

    /// The `data` member of a backend answer; none (logged) when the answer is not such a record.
    static std::optional<AdJson> FromAnswer(const std::string& json);
};

}  // namespace Varnel::Pubkit
