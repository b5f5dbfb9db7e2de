/*
 * Turns a panel to match its canvas's camera and, if asked, stops drawing it when it would hide
 * the player or has been walked past. Awake picks the camera, and Update copies its rotation
 * before the two tests run, because both take the panel's forward as the camera's. Without a
 * worldCamera the rotation is left alone and both tests answer false.
 */
#include "game/level/WorldCamFront.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/flow/Cam.h"
#include "game/player/Player.h"

void WorldCamFront::Reflect(engine::TypeBuilder<WorldCamFront>& type) {
    type.Field("hideInFrontOfPlayer", &WorldCamFront::hideInFrontOfPlayer)
        .Field("hideWhenPassed", &WorldCamFront::hideWhenPassed)
        .Field("passedDistance", &WorldCamFront::passedDistance, engine::NotNegative())
        .Method("SetRotation", &WorldCamFront::SetRotation);
}

void WorldCamFront::Awake() {
    VNBehaviour::Awake();
    engine::Canvas* canvas = GetComponent<engine::Canvas>();
    Cam* cam = gameObject().world()->Find<Cam>();
    if (canvas && cam && cam->vnCamera) canvas->worldCamera = &cam->vnCamera->gameObject();
    SetRotation();
}

void WorldCamFront::Update() {
    SetRotation();
    // With both options off the canvas's enabled flag is not touched here, so other code may
    // control it.
    if (!hideInFrontOfPlayer && !hideWhenPassed) return;
    const bool hidden = (hideInFrontOfPlayer && StandsInFrontOfPlayer()) || (hideWhenPassed && PassedByPlayer());
    // Disabling the canvas rather than the object keeps Update running, which is what shows the
    // panel again.
    if (engine::Canvas* canvas = GetComponent<engine::Canvas>()) canvas->setEnabled(!hidden);
}

bool WorldCamFront::PassedByPlayer() const {
    const engine::Canvas* canvas = GetComponent<engine::Canvas>();
    Player* player = gameObject().world()->Find<Player>();
    if (!canvas || !canvas->worldCamera || !player) return false;
    // Along the ground, the way the camera looks (the panel faces the camera, so it has the camera's
    // forward): the panel stands well above the player's feet, and heights must not count.
    engine::Vector3 forward = transform().forward();
    forward.y = 0;
    // A camera looking straight down has no direction along the ground to normalize.
    if (glm::dot(forward, forward) < 1e-6f) return false;
    engine::Vector3 beyond = player->transform().position() - transform().position();
    beyond.y = 0;
    // Looking along +z with the panel at z 10 and passedDistance 3, a player at z 13 or more has
    // passed; steps to the side add nothing.
    return glm::dot(beyond, glm::normalize(forward)) >= passedDistance;
}

bool WorldCamFront::StandsInFrontOfPlayer() const {
    const engine::Canvas* canvas = GetComponent<engine::Canvas>();
    const engine::RectTransform* rect = GetComponent<engine::RectTransform>();
    Player* player = gameObject().world()->Find<Player>();
    if (!canvas || !canvas->worldCamera || !rect || !player) return false;
    // The line from the camera to the player's middle, against the panel's plane (the panel faces
    // the camera, so its normal is the camera's forward).
    const engine::Vector3 eye = canvas->worldCamera->transform().position();
    const engine::Vector3 middle = player->transform().position() + engine::Vector3(0, 0.9f, 0);
    const engine::Vector3 normal = transform().forward();
    const engine::Vector3 sight = middle - eye;
    const float across = glm::dot(normal, sight);
    // A sight line parallel to the panel has no single crossing point, and the division below
    // would blow up.
    if (std::fabs(across) < 1e-5f) return false;
    // How far along the line from eye to player the panel's plane is met: panel 4 ahead and player
    // 10 ahead give 0.4.
    const float t = glm::dot(normal, transform().position() - eye) / across;
    if (!(t > 0 && t < 1)) return false;  // behind the camera or beyond the player
    const engine::Vector3 local = transform().InverseTransformPoint(eye + sight * t);
    const engine::Vector3 scale = transform().lossyScale();
    const engine::Rect area = rect->rect();
    // The clearance is in world units but the rectangle is local: at scale 0.01, 0.9 becomes 90.
    // The floor of 1e-6 avoids dividing by a zero scale.
    const float marginX = kPlayerClearance / std::max(std::fabs(scale.x), 1e-6f);
    const float marginY = kPlayerClearance / std::max(std::fabs(scale.y), 1e-6f);
    return local.x > area.x - marginX && local.x < area.x + area.width + marginX && local.y > area.y - marginY &&
           local.y < area.y + area.height + marginY;
}

void WorldCamFront::SetRotation() {
    engine::Canvas* canvas = GetComponent<engine::Canvas>();
    if (!canvas || !canvas->worldCamera) return;
    transform().setRotation(canvas->worldCamera->transform().rotation());
}
