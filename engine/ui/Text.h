#pragma once

#include <string>

#include "engine/ui/Graphic.h"

namespace engine {

/// Where text sits in its rectangle.
enum class TextAnchor {
    UpperLeft = 0, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight
};
template <> struct EnumTraits<TextAnchor> { static const EnumInfo& Info(); };

/// A plain text label.
class Text : public Graphic {
    ENGINE_REFLECT(Text, engine::Graphic)
public:
    std::string text;
    int fontSize = 14;  ///< in canvas units
    TextAnchor alignment = TextAnchor::UpperLeft;
};

}  // namespace engine
