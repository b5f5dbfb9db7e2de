#pragma once

#include <atomic>
#include <string>
#include <vector>

namespace devserver {

/// The cross-promotion campaigns the backend hands out, read from a JSON file
/// {"campaigns": [{"game_key", "game_id", "video_id", "device_id", "link", "video", "name"}, ...]},
/// answered in turn.
class Campaigns {
public:
    /// Reads `path`; answers "" or what is wrong with it (naming the file and the member).
    std::string Load(const std::string& path);
    /// The next campaign as the answer {"data": {...}}; empty when there is none.
    std::string Next();
    size_t size() const { return _answers.size(); }

private:
    std::vector<std::string> _answers;
    std::atomic<size_t> _next{0};
};

}  // namespace devserver
