#pragma once

#include <string>

namespace platform {

/// The reward a rewarded ad grants.
struct AdReward {
    std::string label = "coins";
    int amount = 1;
};

}  // namespace platform
