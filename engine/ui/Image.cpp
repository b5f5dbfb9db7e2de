/*
 * Describes how an image's fields are exposed to content and decides which points of a filled
 * image are shown; no drawing happens here. IsFilledAt works in fractions of the rectangle:
 * straight fills compare one coordinate with the fill amount, radial fills compare an angle
 * measured from the origin's direction.
 */
#include "engine/ui/Image.h"

#include <cmath>

namespace engine {

const EnumInfo& EnumTraits<ImageType>::Info() {
    static const EnumInfo info{"ImageType", {{"Simple", 0}, {"Sliced", 1}, {"Tiled", 2}, {"Filled", 3}}};
    return info;
}

const EnumInfo& EnumTraits<FillMethod>::Info() {
    static const EnumInfo info{
        "FillMethod", {{"Horizontal", 0}, {"Vertical", 1}, {"Radial90", 2}, {"Radial180", 3}, {"Radial360", 4}}};
    return info;
}

void Image::Reflect(TypeBuilder<Image>& type) {
    type.Field("sprite", &Image::sprite)
        .Field("imageType", &Image::type)  // "type" names the component in content
        .Field("fillMethod", &Image::fillMethod)
        .Field("fillAmount", &Image::_fillAmount)
        .Field("fillOrigin", &Image::fillOrigin)
        .Field("fillClockwise", &Image::fillClockwise)
        .Field("preserveAspect", &Image::preserveAspect);
}

// Clamped on read as well as in setFillAmount, because Reflect binds the raw field and a value
// written that way has not been clamped.
float Image::fillAmount() const { return math::Clamp01(_fillAmount); }

void Image::setFillAmount(float amount) { _fillAmount = math::Clamp01(amount); }

bool Image::IsFilledAt(const Vector2& p) const {
    if (type != ImageType::Filled) return true;
    const float amount = fillAmount();
    // Settled before any geometry: at amount 0 the edge comparisons below would still accept
    // points lying exactly on the starting edge.
    if (amount <= 0) return false;
    if (amount >= 1) return true;
    switch (fillMethod) {
        case FillMethod::Horizontal: return fillOrigin == 1 ? p.x >= 1 - amount : p.x <= amount;
        case FillMethod::Vertical: return fillOrigin == 1 ? p.y >= 1 - amount : p.y <= amount;
        default: break;
    }
    // Radial fills: the angle swept from the origin's direction, as a fraction of the full sweep.
    const float sweep = fillMethod == FillMethod::Radial90 ? 90.0f : fillMethod == FillMethod::Radial180 ? 180.0f : 360.0f;
    Vector2 center(0.5f, 0.5f);
    if (fillMethod == FillMethod::Radial90) center = Vector2(0, 0);  // pivots on a corner
    const Vector2 d = p - center;
    // The pivot itself has no direction, so it counts as shown for any amount above 0.
    if (std::abs(d.x) < 1e-6f && std::abs(d.y) < 1e-6f) return true;
    // Directions of the four origins: bottom, right, top, left.
    static const float kOriginAngles[4] = {-90, 0, 90, 180};
    const float originAngle = kOriginAngles[((fillOrigin % 4) + 4) % 4];
    // Example for Radial360, origin 0, clockwise, at (0, 0.5): atan2 gives 180, minus -90 is 270,
    // negated -270, wrapped to 90, so the point shows from amount 0.25 on.
    float angle = std::atan2(d.y, d.x) * math::kRad2Deg - originAngle;
    if (fillClockwise) angle = -angle;
    angle = math::Repeat(angle, 360.0f);
    return angle <= amount * sweep;
}

}  // namespace engine
