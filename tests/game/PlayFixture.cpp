#include "tests/game/PlayFixture.h"

#include <gtest/gtest.h>

#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Input.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/RectTransform.h"
#include "game/flow/Game.h"
#include "game/flow/MenuGame.h"
#include "game/player/Player.h"
#include "game/player/PlayerMovement.h"

using engine::Vector2;
using engine::Vector3;

PlayFixture::PlayFixture(bool play) {
    Step(2);  // Home, then the map's first frame spawns the player
    if (!play) return;
    Press("bPlay");
    Step();
    EXPECT_EQ(game().state(), States::Playing);
}

Player& PlayFixture::player() const { return *VNBehaviour::PLAYER->get(); }
PlayerMovement& PlayFixture::movement() const { return *player().GetComponent<PlayerMovement>(); }
engine::Rigidbody& PlayFixture::body() const { return *player().GetComponent<engine::Rigidbody>(); }

void PlayFixture::Step(int frames) { test().StepFrames(frames, kStep); }
void PlayFixture::StepSeconds(double seconds) { Step(static_cast<int>(seconds / kStep + 0.5)); }

Vector2 PlayFixture::JoystickCentre() const {
    return game().menuGame->joystick->GetComponent<engine::RectTransform>()->screenRect().center();
}

float PlayFixture::JoystickRadius() const {
    return game().menuGame->joystick->GetComponent<engine::RectTransform>()->screenRect().width * 0.5f;
}

void PlayFixture::HoldJoystick(const Vector2& direction) {
    engine::Input::InjectPointerDown(JoystickCentre());
    Step();
    engine::Input::InjectPointerMove(JoystickCentre() + direction * JoystickRadius());
}

void PlayFixture::ReleaseJoystick() { engine::Input::InjectPointerUp(JoystickCentre()); }

void PlayFixture::Tap(const Vector2& pixel, double seconds) {
    engine::Input::InjectPointerDown(pixel);
    Step();
    test().StepSeconds(seconds - kStep, kStep);
    engine::Input::InjectPointerUp(pixel);
    Step();
}

engine::GameObject* PlayFixture::Box(const std::string& name, const Vector3& centre, const Vector3& size,
                                     const std::string& layer) {
    engine::GameObject* box = test().Create(name);
    box->transform().setPosition(kArena + centre);
    box->setLayer(engine::LayerMask::NameToLayer(layer));
    box->setTag("Level");
    box->AddComponent<engine::BoxCollider>()->setSize(size);
    return box;
}

engine::GameObject* PlayFixture::Ground(const Vector3& size) {
    return Box("Ground", Vector3(0, -size.y / 2, 0), size);
}

void PlayFixture::PlacePlayer(const Vector3& offset) {
    player().transform().SetPositionAndRotation(kArena + offset, engine::math::Identity());
    body().setVelocity(Vector3(0, 0, 0));
}

Vector3 PlayFixture::PlayerOffset() const { return player().transform().position() - kArena; }
