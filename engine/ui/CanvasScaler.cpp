/*
 * Computes a scale factor from the screen size and writes it to the Canvas on the same object, on
 * enabling and whenever Apply is called.
 */
#include "engine/ui/CanvasScaler.h"

#include <cmath>

#include "engine/core/Screen.h"
#include "engine/ui/Canvas.h"

namespace engine {

const EnumInfo& EnumTraits<ScaleMode>::Info() {
    static const EnumInfo info{"ScaleMode", {{"ConstantPixelSize", 0}, {"ScaleWithScreenSize", 1}}};
    return info;
}

void CanvasScaler::Reflect(TypeBuilder<CanvasScaler>& type) {
    type.Field("uiScaleMode", &CanvasScaler::uiScaleMode)
        .Field("referenceResolution", &CanvasScaler::referenceResolution)
        .Field("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight)
        .Field("scaleFactor", &CanvasScaler::scaleFactor);
}

float CanvasScaler::FactorFor(float screenWidth, float screenHeight) const {
    if (uiScaleMode == ScaleMode::ConstantPixelSize) return scaleFactor > 0 ? scaleFactor : 1;
    // Written as !(x > 0) so that a NaN reference falls back to 1 just as zero and negative ones
    // do.
    if (!(referenceResolution.x > 0) || !(referenceResolution.y > 0)) return 1;
    const float byWidth = std::log2(screenWidth / referenceResolution.x);
    const float byHeight = std::log2(screenHeight / referenceResolution.y);
    // Blending logarithms lets doubling and halving cancel out: 2160x960 against 1080x1920 gives
    // byWidth 1 and byHeight -1, so a match of 0.5 yields exp2(0) = 1.
    const float match = math::Clamp01(matchWidthOrHeight);
    return std::exp2(byWidth + (byHeight - byWidth) * match);
}

void CanvasScaler::Apply() {
    if (Canvas* canvas = GetComponent<Canvas>())
        canvas->scaleFactor = FactorFor(static_cast<float>(Screen::width()), static_cast<float>(Screen::height()));
}

void CanvasScaler::OnEnable() { Apply(); }

}  // namespace engine
