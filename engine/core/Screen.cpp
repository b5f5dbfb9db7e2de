/*
 * Holds the screen size, initially 1080 by 1920; SetResolution raises anything below 1 to 1, so
 * neither dimension it stores is zero.
 */
#include "engine/core/Screen.h"

#include <algorithm>

#include "engine/core/Statics.h"

namespace engine {
namespace {
Static<int> screenWidth(1080);
Static<int> screenHeight(1920);
}  // namespace

int Screen::width() { return screenWidth.get(); }
int Screen::height() { return screenHeight.get(); }

void Screen::SetResolution(int width, int height) {
    screenWidth = std::max(width, 1);
    screenHeight = std::max(height, 1);
}

}  // namespace engine
