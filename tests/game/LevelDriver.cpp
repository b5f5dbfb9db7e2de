/*
 * Turns a test's wishes into pointer input, physics steps and simple ground. The world, player and
 * joystick come from the derived class. Positions are given relative to the arena, which is added
 * when placing things and subtracted when reading the player back.
 */
#include "tests/game/LevelDriver.h"

#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Input.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/RectTransform.h"
#include "game/player/Player.h"
#include "game/player/PlayerMovement.h"

using engine::Vector2;
using engine::Vector3;

// The result is dereferenced at once, so the player must carry this component, and the same goes
// for the body.
PlayerMovement& LevelDriver::movement() const { return *player().GetComponent<PlayerMovement>(); }
engine::Rigidbody& LevelDriver::body() const { return *player().GetComponent<engine::Rigidbody>(); }

void LevelDriver::Step(int frames) { test().StepFrames(frames, kStep); }
// Adding a half rounds to the nearest step: 0.3 s gives 15 frames even if the division lands just
// under 15.
void LevelDriver::StepSeconds(double seconds) { Step(static_cast<int>(seconds / kStep + 0.5)); }

Vector2 LevelDriver::JoystickCentre() const {
    return joystick().GetComponent<engine::RectTransform>()->screenRect().center();
}

float LevelDriver::JoystickRadius() const {
    return joystick().GetComponent<engine::RectTransform>()->screenRect().width * 0.5f;
}

void LevelDriver::HoldJoystick(const Vector2& direction) {
    engine::Input::InjectPointerDown(JoystickCentre());
    // The press gets a frame of its own before the move. The move itself takes effect at the
    // caller's next step.
    Step();
    engine::Input::InjectPointerMove(JoystickCentre() + direction * JoystickRadius());
}

void LevelDriver::ReleaseJoystick() { engine::Input::InjectPointerUp(JoystickCentre()); }

void LevelDriver::Tap(const Vector2& pixel, double seconds) {
    engine::Input::InjectPointerDown(pixel);
    Step();
    // One step has already run since the press, so a tap of 0.1 s waits 0.08 s more.
    test().StepSeconds(seconds - kStep, kStep);
    engine::Input::InjectPointerUp(pixel);
    Step();
}

engine::GameObject* LevelDriver::Box(const std::string& name, const Vector3& centre, const Vector3& size,
                                     const std::string& layer) {
    engine::GameObject* box = test().Create(name);
    box->transform().setPosition(kArena + centre);
    box->setLayer(engine::LayerMask::NameToLayer(layer));
    box->setTag("Level");
    box->AddComponent<engine::BoxCollider>()->setSize(size);
    return box;
}

// A box 1 high is centred at -0.5, which puts its top at 0.
engine::GameObject* LevelDriver::Ground(const Vector3& size) { return Box("Ground", Vector3(0, -size.y / 2, 0), size); }

void LevelDriver::PlacePlayer(const Vector3& offset) {
    player().transform().SetPositionAndRotation(kArena + offset, engine::math::Identity());
    // Without this, speed from an earlier fall or run would carry over to the new place.
    body().setVelocity(Vector3(0, 0, 0));
}

Vector3 LevelDriver::PlayerOffset() const { return player().transform().position() - kArena; }
