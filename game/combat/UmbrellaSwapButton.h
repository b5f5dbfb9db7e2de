#pragma once

#include "engine/core/Ref.h"
#include "game/base/VNBehaviour.h"
#include "game/combat/Umbrella.h"

namespace engine {
class Button;
}

/// One on-screen button per umbrella mode: a click switches the player's umbrella to its mode,
/// and it is greyed out while its mode is the current one.
class UmbrellaSwapButton : public VNBehaviour {
    ENGINE_REFLECT(UmbrellaSwapButton, VNBehaviour)

    engine::Ref<engine::Button> button;
    UmbrellaMode umbrellaMode = UmbrellaMode::Sword;

    void Awake() override;
    void OnDestroy() override;

private:
    void OnUmbrellaModeChange(UmbrellaMode mode);
    void OnClick();
};
