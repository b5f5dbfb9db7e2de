/*
 * Links a screen button and a number key to one umbrella mode. A press runs OnClick, which asks
 * the player's umbrella to swap; the umbrella then raises its mode event, and each button updates
 * itself from that. The button's look therefore follows the umbrella and not the click, so it
 * stays right when something else swaps the mode.
 */
#include "game/combat/UmbrellaSwapButton.h"

#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Input.h"
#include "game/combat/PlayerCharacter.h"

void UmbrellaSwapButton::Reflect(engine::TypeBuilder<UmbrellaSwapButton>& type) {
    type.Field("button", &UmbrellaSwapButton::button).Field("umbrellaMode", &UmbrellaSwapButton::umbrellaMode)
        .Field("selectedMark", &UmbrellaSwapButton::selectedMark);
}

void UmbrellaSwapButton::Awake() {
    VNBehaviour::Awake();
    // The event is static and outlives this object, so OnDestroy has to remove the same handler.
    Umbrella::OnUmbrellaModeChange.Add(this, &UmbrellaSwapButton::OnUmbrellaModeChange);
    if (button) button->onClick.Add(this, &UmbrellaSwapButton::OnClick);
}

namespace {
engine::KeyCode KeyOf(UmbrellaMode mode) {
    switch (mode) {
        case UmbrellaMode::Shield: return engine::KeyCode::Alpha2;
        case UmbrellaMode::Glider: return engine::KeyCode::Alpha3;
        // Covers Sword and also a value outside the enum.
        default: return engine::KeyCode::Alpha1;
    }
}
}  // namespace

// The key goes through the button, so it obeys what the button obeys: shown, and not the current mode.
void UmbrellaSwapButton::Update() {
    if (!engine::Input::GetKeyDown(KeyOf(umbrellaMode))) return;
    if (engine::Button* pressed = button.get(); pressed && pressed->isActiveAndEnabled() && pressed->IsInteractable())
        pressed->Press();
}

void UmbrellaSwapButton::OnDestroy() {
    Umbrella::OnUmbrellaModeChange.Remove(this, &UmbrellaSwapButton::OnUmbrellaModeChange);
    if (button) button->onClick.Remove(this, &UmbrellaSwapButton::OnClick);
    VNBehaviour::OnDestroy();
}

void UmbrellaSwapButton::OnUmbrellaModeChange(UmbrellaMode mode) {
    // After a swap to Shield, the Shield button is locked and marked, while the Sword and Glider
    // buttons are open and unmarked.
    if (button) button->setInteractable(mode != umbrellaMode);
    if (engine::GameObject* mark = selectedMark.get()) mark->SetActive(mode == umbrellaMode);
}

void UmbrellaSwapButton::OnClick() {
    PlayerCharacter* player = gameObject().world()->Find<PlayerCharacter>();
    if (player && player->umbrella) player->umbrella->SwapUmbrellaMode(umbrellaMode);
}
