/*
 * Wires the menus' buttons once and carries a leaving button through the ad policy to the state
 * change.
 */
#include "game/flow/Menu.h"

#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "framework/ads/AdsManager.h"
#include "framework/assembly/VNManager.h"
#include "game/flow/Game.h"
#include "game/play/GameFeedback.h"

void Menu::Reflect(engine::TypeBuilder<Menu>&) {}

void Menu::OnEnable() {
    // A menu is enabled again at each showing; without this flag its handlers would pile up and
    // one click would run them several times.
    if (_attached) return;
    _attached = true;
    AttachHandlers();
}

void Menu::OnClick(const engine::Ref<engine::Button>& button, std::function<void()> handler) {
    if (!button) return;
    button->onClick.Add([this] { GameFeedback::PlayEffect(gameObject().world(), "Button"); }, this);
    button->onClick.Add(std::move(handler), this);
}

void Menu::RequestInterstitial(std::function<void()> then) {
    Varnel::Pubkit::VNManager* framework = vnManager();
    if (framework && framework->adsManager) framework->adsManager->ShowInterstitial(std::move(then), -1, false);
    else then();  // no ad policy at all: nothing can be shown, so go on
}

void Menu::GoTo(engine::World* world, States state) {
    // The game is looked up only when control comes back; without one, nothing happens.
    if (Game* game = world->Find<Game>()) game->setState(state);
}
