#pragma once

namespace engine {

/// The size of the screen in pixels. Screen coordinates have their origin at the bottom-left
/// corner, x to the right and y up. Settable, so that headless runs and tests pick a device size;
/// each new World starts from the default 1080 × 1920 (a portrait phone).
class Screen {
public:
    static int width();
    static int height();
    /// Sizes below one pixel are taken as one.
    static void SetResolution(int width, int height);
};

}  // namespace engine
