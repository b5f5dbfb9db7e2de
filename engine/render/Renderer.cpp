/*
 * Reflects the base's one field, the material, under "material".
 */
#include "engine/render/Renderer.h"

namespace engine {

void Renderer::Reflect(TypeBuilder<Renderer>& type) { type.Field("material", &Renderer::material); }

}  // namespace engine
