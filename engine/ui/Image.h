#pragma once

#include <memory>

#include "engine/ui/Graphic.h"
#include "engine/ui/Sprite.h"

namespace engine {

/// How an image covers its rectangle.
enum class ImageType { Simple = 0, Sliced = 1, Tiled = 2, Filled = 3 };
/// How a Filled image grows with its fill amount.
enum class FillMethod { Horizontal = 0, Vertical = 1, Radial90 = 2, Radial180 = 3, Radial360 = 4 };
template <> struct EnumTraits<ImageType> { static const EnumInfo& Info(); };
template <> struct EnumTraits<FillMethod> { static const EnumInfo& Info(); };

/// A picture in a rectangle, tinted by its colour. A Filled image shows only the part given by
/// its fill amount: with Radial360 a pie slice of fillAmount × 360 degrees from `fillOrigin`
/// (0 bottom, 1 right, 2 top, 3 left), clockwise or not. The event system hits the whole
/// rectangle whatever the fill.
class Image : public Graphic {
    ENGINE_REFLECT(Image, engine::Graphic)
public:
    std::shared_ptr<Sprite> sprite;
    ImageType type = ImageType::Simple;  ///< authored as "imageType": "type" names the component
    FillMethod fillMethod = FillMethod::Radial360;
    int fillOrigin = 0;
    bool fillClockwise = true;
    bool preserveAspect = false;

    /// Fraction shown, 0..1; values outside are clamped.
    float fillAmount() const;
    void setFillAmount(float amount);

    /// Whether a point of the rectangle, given as fractions 0..1 of its width and height, is
    /// inside the shown part (always true unless Filled).
    bool IsFilledAt(const Vector2& normalizedPoint) const;

private:
    float _fillAmount = 1;
};

}  // namespace engine
