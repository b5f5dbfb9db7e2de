#include "game/flow/Cam.h"

#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/FollowCamera.h"
#include "game/combat/DeadRagdoll.h"
#include "game/player/Player.h"

void Cam::Reflect(engine::TypeBuilder<Cam>& type) {
    type.Field("vnCamera", &Cam::vnCamera).Field("virtualCameraGame", &Cam::virtualCameraGame);
}

void Cam::Awake() {
    VNBehaviour::Awake();
    gameObject().world()->Provide<Cam>(*this);
}

void Cam::SetCameraPlayerTarget() {
    Player* player = gameObject().world()->Find<Player>();
    if (!virtualCameraGame) return;
    virtualCameraGame->Follow(player ? &player->transform() : nullptr);
    virtualCameraGame->targetOffset = engine::Vector3(0);
    // A new player is a new level: the view starts on it rather than gliding in from the last one.
    virtualCameraGame->SnapToTarget();
    if (!player) return;
    player->onRagdoll.Add([this](DeadRagdoll& ragdoll) {
        if (!virtualCameraGame) return;
        // The bones fly, not the ragdoll's root: the camera follows the body's root bone, framed
        // high enough that the loss screen's title and button below the middle leave it in view.
        engine::GameObject* body = ragdoll.bonesRoot.get();
        virtualCameraGame->Follow(body ? &body->transform() : &ragdoll.transform());
        engine::Vector3 towardsRig = virtualCameraGame->offset;
        towardsRig.y = 0;
        virtualCameraGame->targetOffset = engine::math::Normalize(towardsRig) * FALLEN_FRAMING;
    }, this);
}
