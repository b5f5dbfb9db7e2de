/*
 * Listens to a set of input mechanisms and scales a pivot to open or close the door. A change in
 * any input makes the door re-evaluate all of them, and it acts only when the combined answer
 * differs from _currentState. DoorInputLines reads that same flag to decide whether to draw its
 * arcs.
 */
#include "game/level/Door.h"

#include "engine/anim/Tweens.h"
#include "engine/core/Transform.h"
#include "game/level/InputMechanism.h"
#include "game/play/GameFeedback.h"
#include "game/play/LevelTrace.h"

void Door::Reflect(engine::TypeBuilder<Door>& type) {
    type.Field("doorPivot", &Door::doorPivot)
        .Field("animationDuration", &Door::animationDuration, engine::NotNegative())
        .Field("inputsMechanismArray", &Door::inputsMechanismArray)
        .Method("Open", &Door::Open)
        .Method("Close", &Door::Close)
        .Check([](const Door& authored, std::vector<engine::ContentProblem>& problems) {
            if (!authored.doorPivot) problems.push_back({"doorPivot", "a door needs the pivot it flattens"});
        });
}

void Door::Awake() {
    VNBehaviour::Awake();
    // The inputs are not read here: a door starts closed whatever they hold.
    for (const auto& input : inputsMechanismArray)
        if (input) input->OnStateChange.Add(this, &Door::OnInputStateChange);
}

void Door::OnDestroy() {
    // Pairs the Add calls in Awake, so that an input outliving the door doesn't call back into it;
    // inputs already gone are skipped.
    for (const auto& input : inputsMechanismArray)
        if (input) input->OnStateChange.Remove(this, &Door::OnInputStateChange);
    VNBehaviour::OnDestroy();
}

void Door::OnInputStateChange(bool) {
    bool wanted = GetTargetState();
    // With two inputs, turning on the first still gives false, so nothing is played or recorded;
    // the second gives true and the door opens.
    if (wanted == _currentState) return;
    bool wasOpen = _currentState;
    // Set before the trace is recorded, so the trace holds the new state. Open and Close
    // themselves never touch this flag.
    _currentState = wanted;
    LevelTrace::Record("door", {{"object", gameObject().name()}, {"open", _currentState}});
    GameFeedback::PlayEffect(gameObject().world(), "Door", &transform());
    if (wasOpen) Close();
    else Open();
}

bool Door::GetTargetState() const {
    for (const auto& input : inputsMechanismArray)
        if (!input || !input->state()) return false;
    // An empty list would also give true, but with no input to raise the event such a door never
    // gets asked and stays closed.
    return true;
}

// No Kill first: the new tween takes over from the pivot's current height.
void Door::Open() {
    if (!doorPivot) return;
    // A reversal half-way still takes the full animationDuration, since the duration isn't
    // shortened for the distance left.
    engine::Tweens::ScaleY(doorPivot->transform(), 0.01f, animationDuration).SetEase(engine::Ease::InQuad);
}

void Door::Close() {
    if (!doorPivot) return;
    engine::Tweens::ScaleY(doorPivot->transform(), 1, animationDuration).SetEase(engine::Ease::OutQuad);
}
