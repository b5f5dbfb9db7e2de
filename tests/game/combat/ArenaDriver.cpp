/*
 * Turns test requests into fixed frames of kStep, injected pointer events and objects placed
 * relative to kArena. A pointer event is queued from outside the game, so the gestures step a
 * frame between press and move or release to let the press be seen on its own.
 */
#include "tests/game/combat/ArenaDriver.h"

#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Input.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/RectTransform.h"
#include "game/combat/PlayerCharacter.h"

using engine::Vector2;
using engine::Vector3;

engine::Rigidbody& ArenaDriver::body() const { return *player().GetComponent<engine::Rigidbody>(); }

void ArenaDriver::Step(int frames) { test().StepFrames(frames, kStep); }
// Adding 0.5 rounds to the nearest frame, so a quotient just under a whole number loses no frame:
// 0.5 s gives 25.
void ArenaDriver::StepSeconds(double seconds) { Step(static_cast<int>(seconds / kStep + 0.5)); }

Vector2 ArenaDriver::JoystickCentre() const {
    return joystick().GetComponent<engine::RectTransform>()->screenRect().center();
}

float ArenaDriver::JoystickRadius() const {
    return joystick().GetComponent<engine::RectTransform>()->screenRect().width * 0.5f;
}

void ArenaDriver::HoldJoystick(const Vector2& direction) {
    engine::Input::InjectPointerDown(JoystickCentre());
    Step();
    // Direction (1, 0) lands on the joystick's right edge. No frame follows, so the caller must
    // step before the move takes effect.
    engine::Input::InjectPointerMove(JoystickCentre() + direction * JoystickRadius());
}

void ArenaDriver::ReleaseJoystick() { engine::Input::InjectPointerUp(JoystickCentre()); }

void ArenaDriver::Tap(const Vector2& pixel, double seconds) {
    engine::Input::InjectPointerDown(pixel);
    Step();
    // The step above used one kStep of the hold. With the default duration nothing is left here.
    test().StepSeconds(seconds - kStep, kStep);
    engine::Input::InjectPointerUp(pixel);
    Step();
}

engine::GameObject* ArenaDriver::Box(const std::string& name, const Vector3& centre, const Vector3& size,
                                     const std::string& layer) {
    engine::GameObject* box = test().Create(name);
    box->transform().setPosition(kArena + centre);
    box->setLayer(engine::LayerMask::NameToLayer(layer));
    box->setTag("Level");
    box->AddComponent<engine::BoxCollider>()->setSize(size);
    return box;
}

// The centre lies half the height down: a height of 1 puts it at -0.5 and the top at 0.
engine::GameObject* ArenaDriver::Ground(const Vector3& size) { return Box("Ground", Vector3(0, -size.y / 2, 0), size); }

void ArenaDriver::PlacePlayer(const Vector3& offset) {
    player().transform().SetPositionAndRotation(kArena + offset, engine::math::Identity());
    body().setVelocity(Vector3(0, 0, 0));
}

Vector3 ArenaDriver::PlayerOffset() const { return player().transform().position() - kArena; }
