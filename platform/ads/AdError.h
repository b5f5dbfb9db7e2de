#pragma once

#include <string>

namespace platform {

/// Why an ad failed to load or to display.
struct AdError {
    /// Codes the simulated service uses.
    enum Code {
        NoFill = 204,
        NotInitialized = -5,
        AdNotReady = -24,
        FullscreenAdAlreadyShowing = -23,
        DisplayFailed = -4205,
    };
    int code = 0;         ///< one of Code
    std::string message;  ///< readable text
};

}  // namespace platform
