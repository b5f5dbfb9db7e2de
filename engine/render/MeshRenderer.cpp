/*
 * Describes the built-in shapes and the mesh field for reflection; the numbers listed must follow
 * the order of PrimitiveType.
 */
#include "engine/render/MeshRenderer.h"

namespace engine {

const EnumInfo& EnumTraits<PrimitiveType>::Info() {
    static const EnumInfo info{"PrimitiveType",
                               {{"Cube", 0}, {"Sphere", 1}, {"Capsule", 2}, {"Cylinder", 3}, {"Plane", 4}}};
    return info;
}

void MeshRenderer::Reflect(TypeBuilder<MeshRenderer>& type) { type.Field("mesh", &MeshRenderer::mesh); }

}  // namespace engine
