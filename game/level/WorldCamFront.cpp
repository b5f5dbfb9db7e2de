#include "game/level/WorldCamFront.h"

#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "game/flow/Cam.h"

void WorldCamFront::Reflect(engine::TypeBuilder<WorldCamFront>& type) {
    type.Method("SetRotation", &WorldCamFront::SetRotation);
}

void WorldCamFront::Awake() {
    VNBehaviour::Awake();
    engine::Canvas* canvas = GetComponent<engine::Canvas>();
    Cam* cam = CAM->get();
    if (canvas && cam && cam->vnCamera) canvas->worldCamera = &cam->vnCamera->gameObject();
    SetRotation();
}

void WorldCamFront::Update() { SetRotation(); }

void WorldCamFront::SetRotation() {
    engine::Canvas* canvas = GetComponent<engine::Canvas>();
    if (!canvas || !canvas->worldCamera) return;
    transform().setRotation(canvas->worldCamera->transform().rotation());
}
