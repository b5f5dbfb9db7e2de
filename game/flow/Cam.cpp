#include "game/flow/Cam.h"

#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/FollowCamera.h"
#include "game/player/Player.h"

void Cam::Reflect(engine::TypeBuilder<Cam>& type) {
    type.Field("vnCamera", &Cam::vnCamera).Field("virtualCameraGame", &Cam::virtualCameraGame);
}

void Cam::Awake() {
    VNBehaviour::Awake();
    gameObject().world()->Provide<Cam>(*this);
}

void Cam::SetCameraPlayerTarget() {
    Player* player = PLAYER->get();
    if (!virtualCameraGame) return;
    virtualCameraGame->Follow(player ? &player->transform() : nullptr);
    // A new player is a new level: the view starts on it rather than gliding in from the last one.
    virtualCameraGame->SnapToTarget();
}
