#pragma once

#include <string>

namespace platform {

/// Where a banner sits on screen.
enum class BannerPosition { TopLeft, TopCenter, TopRight, Centered, CenterLeft, CenterRight, BottomLeft, BottomCenter, BottomRight };

/// What a banner looks like right now: the window build draws it from this.
struct BannerState {
    bool created = false;
    bool visible = false;      ///< show asked for and not hidden since
    bool loaded = false;       ///< an ad is loaded into it
    BannerPosition position = BannerPosition::BottomCenter;
    std::string placement;
    int loads = 0;             ///< ads loaded into it so far
    bool revenuePaid = false;  ///< the current ad's impression was reported
};

}  // namespace platform
