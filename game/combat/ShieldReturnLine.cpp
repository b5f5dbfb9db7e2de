/*
 * Redraws the line each frame from this object along the player's facing, shortened to a hit that
 * StopsAReturnedBullet accepts. The player is looked up anew each time; without one, the line
 * keeps its last points.
 */
#include "game/combat/ShieldReturnLine.h"

#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/LineRenderer.h"
#include "game/combat/IDamageable.h"
#include "game/combat/PlayerCharacter.h"

void ShieldReturnLine::Reflect(engine::TypeBuilder<ShieldReturnLine>& type) {
    type.Field("length", &ShieldReturnLine::length, engine::NotNegative()).Check([](const ShieldReturnLine& line, std::vector<engine::ContentProblem>& problems) {
        if (!line.gameObject().GetComponent<engine::LineRenderer>())
            problems.push_back({"", "a shield's return line needs a LineRenderer on its object"});
    });
}

void ShieldReturnLine::Awake() {
    VNBehaviour::Awake();
    _lineRenderer = GetComponent<engine::LineRenderer>();
}

namespace {
// What stops a bullet the player has sent back: what stops any bullet, or a live body of another side.
bool StopsAReturnedBullet(const engine::Collider& collider) {
    // Level geometry stops the line by its tag alone, whether or not it can take damage.
    if (collider.CompareTag("Level")) return true;
    const IDamageable* damageable = collider.gameObject().GetComponent<IDamageable>();
    // Spent bodies and those on the player's own team let the line pass.
    return damageable && damageable->health() > 0 && damageable->team() != GameTeam::Player;
}
}  // namespace

// Drawn in LateUpdate so that turns made in this frame's Update calls are already in the player's
// facing.
void ShieldReturnLine::LateUpdate() {
    engine::LineRenderer* line = _lineRenderer.get();
    PlayerCharacter* player = gameObject().world()->Find<PlayerCharacter>();
    if (!line || !player) return;
    const engine::Vector3 start = transform().position();
    const engine::Vector3 direction = player->transform().forward();
    float reach = length;
    // A single nearest hit would not do, because things that let a bullet pass may stand in front
    // of the one that stops it. Triggers are left out, and if nothing qualifies the line keeps its
    // full length.
    for (const engine::RaycastHit& hit : engine::Physics::RaycastAll(start, direction, length, engine::Physics::kDefaultRaycastLayers,
                                                                    engine::QueryTriggerInteraction::Ignore))
        if (hit.collider && StopsAReturnedBullet(*hit.collider)) {
            reach = hit.distance;
            break;
        }
    line->setPositionCount(2);
    line->SetPosition(0, start);
    line->SetPosition(1, start + direction * reach);
}
