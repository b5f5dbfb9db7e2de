#pragma once

#include "engine/core/Statics.h"

namespace Varnel::Pubkit {

/// Log categories of the framework configuration (flags).
enum class VNLogCategories : int { None = 0, PKResourceLoad = 1, PKRequests = 2, ApplovinMax = 4 };

/// Where the log categories in force are kept. It sits below both the framework and the game's
/// behaviour base, so that the base (the resource loader's logging) does not depend on the
/// framework.
struct FrameworkInstance {
    /// The configuration's activeLogs after the start-up switch-off; set by VNManager.
    static inline engine::Static<int> activeLogs{0};

    static bool LogsActive(VNLogCategories category) { return (activeLogs.get() & static_cast<int>(category)) != 0; }
};

}  // namespace Varnel::Pubkit
