#pragma once

#include "base/VNBehaviour.h"
#include "game/play/GameStates.h"

namespace engine {
class Text;
}

/// Shows "Level N" with the stored level, in the player's language, at every state change and
/// language switch.
class LevelIndicator : public VNBehaviour {
    ENGINE_REFLECT(LevelIndicator, VNBehaviour)

    void Awake() override;
    void OnGameStateChange(States state);
    engine::Text* textLevel() const;
    void Refresh();

private:
    engine::Ref<engine::Text> _textLevel;
};
