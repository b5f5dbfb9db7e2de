/*
 * Wires the Back button to leave the level for Home by way of an interstitial request. Update
 * turns Escape into a press of that same button, so key and tap share one handler.
 */
#include "game/flow/MenuGame.h"

#include "engine/ui/Button.h"
#include "engine/ui/Input.h"
#include "engine/ui/Joystick.h"

void MenuGame::Reflect(engine::TypeBuilder<MenuGame>& type) {
    type.Field("bBack", &MenuGame::bBack).Field("joystick", &MenuGame::joystick);
}

void MenuGame::AttachHandlers() {
    OnClick(bBack, [this] { RequestInterstitial([world = gameObject().world()] { GoTo(world, States::Home); }); });
}

void MenuGame::Update() {
    if (!engine::Input::GetKeyDown(engine::KeyCode::Escape)) return;
    // The key respects the button's own state: while Back is hidden, disabled or not interactable,
    // Escape does nothing.
    if (engine::Button* back = bBack.get(); back && back->isActiveAndEnabled() && back->IsInteractable()) back->Press();
}
