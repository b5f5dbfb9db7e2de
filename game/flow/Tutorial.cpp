/*
 * Keeps the overlay only if its level is the current one, then shows and hides it as the game
 * state changes.
 */
#include "game/flow/Tutorial.h"

#include "engine/core/World.h"
#include "game/flow/DataManager.h"
#include "game/flow/Game.h"

void Tutorial::Reflect(engine::TypeBuilder<Tutorial>& type) { type.Field("mapIndex", &Tutorial::mapIndex, engine::NotNegative()); }

void Tutorial::Awake() {
    VNBehaviour::Awake();
    DataManager* data = gameObject().world()->Find<DataManager>();
    Game* game = gameObject().world()->Find<Game>();
    // Level 1 matches mapIndex 0; an overlay of another level removes itself for good.
    if (!data || data->GetLevel() != mapIndex + 1) {
        engine::Destroy(&gameObject());
        return;
    }
    if (!game) return;
    _play.Bind(game, *this, [this](States state) { OnGameStateChange(state); });
    // The callback runs only on later changes, so the starting visibility is set by hand.
    gameObject().SetActive(_play.playing());
}

void Tutorial::OnGameStateChange(States state) { gameObject().SetActive(state == States::Playing); }
