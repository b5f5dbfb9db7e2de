#include "game/flow/LevelIndicator.h"

#include "engine/ui/Text.h"
#include "game/flow/DataManager.h"
#include "game/flow/Game.h"

void LevelIndicator::Reflect(engine::TypeBuilder<LevelIndicator>&) {}

void LevelIndicator::Awake() {
    VNBehaviour::Awake();
    _textLevel = gameObject().GetComponentInChildren<engine::Text>(true);
    if (Game* game = GAME->get()) game->onStateChange.Add(this, &LevelIndicator::OnGameStateChange);
}

void LevelIndicator::OnGameStateChange(States) {
    DataManager* data = DATAMANAGER->get();
    if (_textLevel && data) _textLevel->text = "Level " + std::to_string(data->GetLevel());
}
