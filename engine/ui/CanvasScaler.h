#pragma once

#include "engine/content/TypeInfo.h"
#include "engine/core/Behaviour.h"
#include "engine/math/Math.h"

namespace engine {

/// How a canvas scaler sizes its canvas.
enum class ScaleMode { ConstantPixelSize = 0, ScaleWithScreenSize = 1 };
template <> struct EnumTraits<ScaleMode> { static const EnumInfo& Info(); };

/// Sets its canvas's scale factor from the screen's size, so that an interface laid out for
/// `referenceResolution` keeps its look on any screen: with ScaleWithScreenSize the factor is
/// the screen's width over the reference width and its height over the reference height,
/// blended in log space by `matchWidthOrHeight` (0 follows the width, 1 the height). The factor
/// is brought up to date when enabled and at the start of every frame's input phase, before any
/// pointer event is placed, so a resize never sends a tap to where a button used to be.
class CanvasScaler : public Behaviour {
    ENGINE_REFLECT(CanvasScaler, engine::Behaviour)
public:
    ScaleMode uiScaleMode = ScaleMode::ScaleWithScreenSize;
    Vector2 referenceResolution{1080, 1920};
    float matchWidthOrHeight = 0.5f;
    /// The factor in ConstantPixelSize mode.
    float scaleFactor = 1;

    /// The factor for a screen of this size.
    float FactorFor(float screenWidth, float screenHeight) const;
    /// Sets the canvas on this object to the factor for the Screen now.
    void Apply();

    void OnEnable() override;
};

}  // namespace engine
