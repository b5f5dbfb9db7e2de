#pragma once

#include <optional>
#include <string>

namespace Varnel::Pubkit {

/// One game of a session report.
struct GameData {
    int level = 0;
    float score = 0;                               ///< given at the finish
    std::optional<std::string> status = "START";  ///< "START", then "WIN" or "LOSE"
    int playtime = 0;                              ///< game-clock milliseconds from start to finish; 0 while running
};

}  // namespace Varnel::Pubkit
