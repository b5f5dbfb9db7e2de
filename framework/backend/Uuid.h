#pragma once

#include <string>

namespace Varnel::Pubkit {

/// Random (version 4) UUIDs from the system's entropy, never from the game's seedable generator:
/// a replayed run must still draw new session keys.
struct Uuid {
    /// 36 characters, lowercase, hyphenated: xxxxxxxx-xxxx-4xxx-yxxx-xxxxxxxxxxxx.
    static std::string NewV4();
};

}  // namespace Varnel::Pubkit
