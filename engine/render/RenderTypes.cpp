/*
 * Hands each reflected type of the render module to the TypeRegistry, with the material's two
 * parts ahead of Material and Renderer ahead of the concrete renderers; a reflected type added to
 * this module needs its own line here.
 */
#include "engine/render/RenderTypes.h"

#include "engine/content/TypeInfo.h"
#include "engine/render/Camera.h"
#include "engine/render/FollowCamera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"

namespace engine {

void RegisterRenderTypes() {
    TypeRegistry::Register<MaterialTexture>();
    TypeRegistry::Register<MaterialFloat>();
    TypeRegistry::Register<Material>();
    TypeRegistry::Register<Renderer>();
    TypeRegistry::Register<MeshRenderer>();
    TypeRegistry::Register<LineRenderer>();
    TypeRegistry::Register<ParticleSystem>();
    TypeRegistry::Register<Camera>();
    TypeRegistry::Register<FollowCamera>();
}

}  // namespace engine
