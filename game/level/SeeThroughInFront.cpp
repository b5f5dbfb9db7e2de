/*
 * Fades a mesh while it hides the player from the main camera. Awake remembers the starting alpha,
 * then LateUpdate asks Covers each frame and writes either `alpha` or the remembered value.
 */
#include "game/level/SeeThroughInFront.h"

#include <cmath>

#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "game/player/Player.h"

void SeeThroughInFront::Reflect(engine::TypeBuilder<SeeThroughInFront>& type) {
    type.Field("alpha", &SeeThroughInFront::alpha, engine::Between(0, 1)).Field("radius", &SeeThroughInFront::radius, engine::NotNegative());
}

void SeeThroughInFront::Awake() {
    VNBehaviour::Awake();
    _renderer = GetComponent<engine::MeshRenderer>();
    if (_renderer) _opaqueAlpha = _renderer->color().a;
}

bool SeeThroughInFront::Covers(const engine::Vector3& eye, const engine::Vector3& forward, const engine::Vector3& shape,
                               float radius, const engine::Vector3& player) {
    // Depths are measured along forward, which must have length 1 for them to be in world units.
    const float shapeDepth = glm::dot(shape - eye, forward), playerDepth = glm::dot(player - eye, forward);
    // Also keeps the division by shapeDepth below away from zero.
    if (shapeDepth <= 0 || shapeDepth + radius >= playerDepth) return false;  // not in front of the player
    // Scaled to the player's depth, the shape's centre and reach as the camera's ray to the player sees them.
    const engine::Vector3 towardPlayer = player - eye;
    // With the shape at depth 5 and 0.5 to the side, and the player straight ahead at depth 10,
    // the factor is 2: the centre lands 1 off the player and the reach is 0.8 * 2 + 0.5 = 2.1, so
    // it covers.
    const engine::Vector3 seen = eye + (shape - eye) * (playerDepth / shapeDepth);
    const engine::Vector3 offset = seen - player;
    const float across = glm::length(offset - forward * glm::dot(offset, forward));
    return across < radius * (playerDepth / shapeDepth) + 0.5f && glm::dot(towardPlayer, forward) > 0;
}

void SeeThroughInFront::LateUpdate() {
    engine::MeshRenderer* shape = _renderer.get();
    Player* player = gameObject().world()->Find<Player>();
    engine::Camera* camera = engine::Camera::main();
    if (!shape) return;
    const bool covers = player && camera &&
                        Covers(camera->transform().position(), camera->transform().forward(), transform().position(), radius,
                               player->transform().position() + engine::Vector3(0, 0.9f, 0));
    // Only alpha is replaced, so a tint set elsewhere survives.
    engine::Color color = shape->color();
    color.a = covers ? alpha : _opaqueAlpha;
    shape->setColor(color);
}
