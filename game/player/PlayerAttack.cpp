#include "game/player/PlayerAttack.h"

#include "engine/core/World.h"
#include "game/play/GameFeedback.h"
#include "game/play/GameStage.h"
#include "game/player/Player.h"

void PlayerAttack::Reflect(engine::TypeBuilder<PlayerAttack>&) {}

namespace {

// The umbrella of the Player beside the attack.
Umbrella* PlayerUmbrella(const engine::GameObject& object) {
    Player* player = object.GetComponent<Player>();
    return player ? player->umbrella.get() : nullptr;
}

}  // namespace

void PlayerAttack::Awake() {
    VNBehaviour::Awake();
    _animator = GetComponentInChildren<engine::Animator>(true);
    _play.Bind(gameObject().world()->Find<GameStage>(), *this);
    // Held until OnDestroy, unlike the tap subscription, so a disabled component still follows the
    // mode and closes the blade.
    Umbrella::OnUmbrellaModeChange.Add(this, &PlayerAttack::OnUmbrellaModeChanged);
}

// Closes the blade whatever state its collider was authored in.
void PlayerAttack::Start() { ActivateUmbrella(false); }

void PlayerAttack::OnEnable() { FastClickDetector::OnFastClick.Add(this, &PlayerAttack::OnFastClickDetected); }

void PlayerAttack::OnDisable() { FastClickDetector::OnFastClick.Remove(this, &PlayerAttack::OnFastClickDetected); }

void PlayerAttack::OnDestroy() {
    Umbrella::OnUmbrellaModeChange.Remove(this, &PlayerAttack::OnUmbrellaModeChanged);
    VNBehaviour::OnDestroy();
}

void PlayerAttack::OnFastClickDetected(FastClickDetector::FastClick click) {
    if (click != FastClickDetector::FastClick::OverUi && _play.playing()) Attack();
}

void PlayerAttack::Attack() {
    Umbrella* umbrella = PlayerUmbrella(gameObject());
    if (umbrella && umbrella->umbrellaMode() == UmbrellaMode::Sword && _animator) _animator->SetTrigger(ATTACK);
}

void PlayerAttack::OnUmbrellaModeChanged(UmbrellaMode mode) {
    if (_animator) _animator->SetBool(BLOCK, mode == UmbrellaMode::Shield);
    // Any change ends a swing: the shield or glider pose takes over from the swing's clip, whose
    // closing event then never comes, so the blade would stay live into the next Sword mode.
    ActivateUmbrella(false);
}

void PlayerAttack::ActivateUmbrella(bool activate) {
    if (activate) GameFeedback::PlayEffect(gameObject().world(), "SwordSwing", &transform());
    if (Umbrella* umbrella = PlayerUmbrella(gameObject())) umbrella->EnableSwordCollider(activate);
}
