#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "base/VNBehaviour.h"
#include "game/combat/Umbrella.h"

namespace engine {
class Button;
}

/// One on-screen button per umbrella mode: a click switches the player's umbrella to its mode,
/// and it cannot be pressed while its mode is the current one. At a desk the keys 1, 2 and 3 press
/// the Sword, Shield and Glider buttons. `selectedMark` (a ring behind the
/// button, say) shows exactly then, so the current mode reads as chosen rather than unavailable.
class UmbrellaSwapButton : public VNBehaviour {
    ENGINE_REFLECT(UmbrellaSwapButton, VNBehaviour)

    engine::Ref<engine::Button> button;
    UmbrellaMode umbrellaMode = UmbrellaMode::Sword;
    engine::Ref<engine::GameObject> selectedMark;

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    void OnUmbrellaModeChange(UmbrellaMode mode);
    void OnClick();
};
