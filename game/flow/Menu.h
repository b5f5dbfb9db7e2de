#pragma once

#include <functional>

#include "engine/core/Ref.h"
#include "base/VNBehaviour.h"
#include "game/play/GameStates.h"

namespace engine {
class Button;
class World;
}

/// What the four menus share: their button handlers are attached the first time the menu
/// becomes active, and a button that leaves the screen first offers the ad policy an
/// interstitial, changing the state only when the policy hands control back.
class Menu : public VNBehaviour {
    ENGINE_REFLECT(Menu, VNBehaviour)

    void OnEnable() override;

protected:
    /// Attaches the menu's handlers; runs once.
    virtual void AttachHandlers() = 0;
    /// Adds a handler to a button's click.
    void OnClick(const engine::Ref<engine::Button>& button, std::function<void()> handler);
    /// The interstitial request of a leaving button; `then` runs when the policy hands back.
    void RequestInterstitial(std::function<void()> then);
    /// Sets the state of `world`'s game (the menu's own, kept by the continuation of a leaving
    /// button, which may run after an ad closes).
    static void GoTo(engine::World* world, States state);

private:
    bool _attached = false;
};
