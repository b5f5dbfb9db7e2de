/*
 * Rewrites a label from the stored level whenever the game changes state or the language changes.
 * Both listeners are attached at Awake and end in Refresh, which looks up the data and the
 * translation afresh.
 */
#include "game/flow/LevelIndicator.h"

#include "engine/core/World.h"
#include "engine/ui/Text.h"
#include "framework/assembly/VNManager.h"
#include "framework/services/I18nManager.h"
#include "game/flow/DataManager.h"
#include "game/flow/Game.h"

void LevelIndicator::Reflect(engine::TypeBuilder<LevelIndicator>&) {}

engine::Text* LevelIndicator::textLevel() const { return _textLevel.get(); }

void LevelIndicator::Awake() {
    VNBehaviour::Awake();
    _textLevel = gameObject().GetComponentInChildren<engine::Text>(true);
    if (Game* game = gameObject().world()->Find<Game>()) game->onStateChange.Add(this, &LevelIndicator::OnGameStateChange);
    Varnel::Pubkit::VNManager* framework = vnManager();
    if (framework && framework->i18nManager) framework->i18nManager->onChange.Add([this] { Refresh(); }, this);
}

// Game raises this event before it stores the next level on a win, so winning level 3 still shows
// 3 until the next refresh.
void LevelIndicator::OnGameStateChange(States) { Refresh(); }

void LevelIndicator::Refresh() {
    DataManager* data = gameObject().world()->Find<DataManager>();
    if (!_textLevel || !data) return;
    Varnel::Pubkit::VNManager* framework = vnManager();
    // Without a translation service the English word is used.
    std::string word = framework && framework->i18nManager ? framework->i18nManager->GetString("Level") : "Level";
    _textLevel->text = word + " " + std::to_string(data->GetLevel());
}
