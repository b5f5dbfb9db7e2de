#pragma once

#include "engine/content/ValueType.h"
#include "engine/render/Renderer.h"

namespace engine {

/// The engine's built-in shapes, each of unit size: a 1 × 1 × 1 cube, a sphere of diameter 1, a
/// capsule 2 high and 1 across, a cylinder 2 high and 1 across, a 10 × 10 plane facing up.
enum class PrimitiveType { Cube, Sphere, Capsule, Cylinder, Plane };
template <> struct EnumTraits<PrimitiveType> { static const EnumInfo& Info(); };

/// Draws a built-in shape in its material's colour.
class MeshRenderer : public Renderer {
    ENGINE_REFLECT(MeshRenderer, engine::Renderer)

public:
    PrimitiveType mesh = PrimitiveType::Cube;

    const Color& color() const { return material.color; }
    void setColor(const Color& color) { material.color = color; }
};

}  // namespace engine
