/*
 * Turns the sword's contact with the trigger into a state change and shows it on the handle and
 * lamps. OnTriggerEnter calls SwitchState, which lets InputMechanism change _state first and then
 * sets tilt and lamps from it.
 */
#include "game/level/Lever.h"

#include "engine/anim/Tweens.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "game/combat/UmbrellaSword.h"
#include "game/play/GameFeedback.h"

void Lever::Reflect(engine::TypeBuilder<Lever>& type) {
    type.Field("lever", &Lever::lever)
        .Field("leverAngle", &Lever::leverAngle)
        .Field("green", &Lever::green)
        .Field("red", &Lever::red)
        .Method("SwitchState", &Lever::SwitchState)
        .Check([](const Lever& authored, std::vector<engine::ContentProblem>& problems) {
            if (!authored.lever) problems.push_back({"lever", "a lever needs its handle"});
            bool trigger = false;
            // One trigger among several colliders is enough.
            for (engine::Collider* collider : authored.GetComponents<engine::Collider>()) trigger |= collider->isTrigger();
            if (!trigger) problems.push_back({"", "a lever needs a trigger collider on its own object: the sword flips it there"});
        });
}

void Lever::OnTriggerEnter(engine::Collider& other) {
    if (other.GetComponent<UmbrellaSword>()) SwitchState();
}

void Lever::SwitchState() {
    InputMechanism::SwitchState();
    GameFeedback::PlayEffect(gameObject().world(), "Lever", &transform());
    if (lever) {
        engine::Transform& handle = lever->transform();
        // A second flip within the 0.5 second swing would otherwise leave two tweens turning one
        // handle.
        engine::Tweens::Kill(handle);
        // _state is already the new one: with leverAngle 30, switching on aims for 30 and
        // switching off for -30.
        float side = _state ? 1.0f : -1.0f;
        engine::Tweens::LocalRotate(handle, engine::Vector3(leverAngle * side, 0, 0), 0.5f)
            .SetEase(engine::Ease::OutBack);
    }
    if (green) green->SetActive(_state);
    if (red) red->SetActive(!_state);
}
