/*
 * Holds the current umbrella mode and shows the one part that belongs to it. A change goes through
 * SwapUmbrellaMode, which stores and traces the mode, tells the listeners, switches the parts and
 * then answers the player with effect, haptics and canopy spring. The starting mode skips that
 * path: Awake shows its part and Start announces it, with no trace or effect.
 */
#include "game/combat/Umbrella.h"

#include <string>

#include "engine/anim/Tweens.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/combat/UmbrellaGlider.h"
#include "game/combat/UmbrellaShield.h"
#include "game/combat/UmbrellaSword.h"
#include "framework/services/VibrationManager.h"
#include "game/play/GameFeedback.h"
#include "game/play/GameStage.h"
#include "game/play/LevelTrace.h"

const engine::EnumInfo& engine::EnumTraits<Umbrella::UmbrellaMode>::Info() {
    static const EnumInfo info{"UmbrellaMode", {{"Sword", 0}, {"Shield", 1}, {"Glider", 2}}};
    return info;
}

void Umbrella::Reflect(engine::TypeBuilder<Umbrella>& type) {
    type.Field("umbrellaSword", &Umbrella::umbrellaSword)
        .Field("umbrellaShield", &Umbrella::umbrellaShield)
        .Field("umbrellaGlider", &Umbrella::umbrellaGlider)
        .Field("_umbrellaMode", &Umbrella::_umbrellaMode);
}

const char* Umbrella::ModeName(UmbrellaMode mode) {
    switch (mode) {
        case UmbrellaMode::Sword: return "Sword";
        case UmbrellaMode::Shield: return "Shield";
        case UmbrellaMode::Glider: return "Glider";
    }
    // Reached only by a value outside the three modes, so the trace still gets a printable name.
    return "?";
}

void Umbrella::Awake() {
    VNBehaviour::Awake();
    SetUmbrellaVisual();
}

void Umbrella::Start() {
    if (!OnUmbrellaModeChange.empty()) OnUmbrellaModeChange.Invoke(_umbrellaMode);
}

void Umbrella::SwapUmbrellaMode(UmbrellaMode mode) {
    // Asking for the current mode again leaves no trace, calls no listener and plays nothing.
    if (mode == _umbrellaMode) return;
    // Stored before the listeners run, so one that reads the mode back sees the new value. The old
    // part is still the one showing at that moment.
    _umbrellaMode = mode;
    LevelTrace::Record("mode", {{"mode", ModeName(mode)}});
    if (!OnUmbrellaModeChange.empty()) OnUmbrellaModeChange.Invoke(mode);
    SetUmbrellaVisual();
    // Comes after the visual switch, so the glider's object is already active when its spring
    // starts.
    AnswerSwitch(mode);
}

void Umbrella::AnswerSwitch(UmbrellaMode mode) {
    // The start mode set while the home screen shows is no switch the player made.
    GameStage* stage = gameObject().world()->Find<GameStage>();
    if (!stage || stage->state() != States::Playing) return;
    GameFeedback::PlayEffect(gameObject().world(), mode == UmbrellaMode::Glider ? "ParasolOpen" : "ModeSwitch", &transform());
    if (Varnel::Pubkit::VibrationManager* haptics = GameFeedback::Haptics(gameObject().world())) haptics->Selection();
    // The canopy opens: it springs out from a third of its size.
    if (mode == UmbrellaMode::Glider && umbrellaGlider) {
        engine::Transform& canopy = umbrellaGlider->transform();
        // A spring still running must be finished before the scale is read. Otherwise a half-open
        // 0.6 would be taken for the full size, and quick switching would shrink the canopy step
        // by step.
        engine::Tweens::Kill(canopy, true);
        const engine::Vector3 open = canopy.localScale();
        canopy.setLocalScale(open * 0.3f);
        // A canopy of scale 1 starts at 0.3, and OutBack carries it slightly past 1 before it
        // settles.
        engine::Tweens::Scale(canopy, open, 0.22f).SetEase(engine::Ease::OutBack);
    }
}

void Umbrella::HideAllMode() {
    if (umbrellaShield) umbrellaShield->gameObject().SetActive(false);
    if (umbrellaSword) umbrellaSword->gameObject().SetActive(false);
    if (umbrellaGlider) umbrellaGlider->gameObject().SetActive(false);
}

void Umbrella::SetUmbrellaVisual() {
    // Hiding all the parts first means that at most one is active afterwards, and that an unknown
    // mode leaves none showing.
    HideAllMode();
    VNBehaviour* shown = nullptr;
    switch (_umbrellaMode) {
        case UmbrellaMode::Sword: shown = umbrellaSword.get(); break;
        case UmbrellaMode::Shield: shown = umbrellaShield.get(); break;
        case UmbrellaMode::Glider: shown = umbrellaGlider.get(); break;
        default:
            engine::Log::Error("Umbrella: " + std::to_string(static_cast<int>(_umbrellaMode)) +
                                   " is not an umbrella mode (Sword, Shield or Glider)",
                               this);
            return;
    }
    // A part that was not assigned is passed over without an error, and nothing is shown for its
    // mode.
    if (shown) shown->gameObject().SetActive(true);
}

void Umbrella::EnableSwordCollider(bool enable) {
    // Passed on whatever the current mode is; without a sword the call does nothing.
    if (umbrellaSword) umbrellaSword->EnableCollider(enable);
}
