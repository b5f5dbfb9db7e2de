#pragma once

#include "game/base/VNBehaviour.h"
#include "game/flow/GameStates.h"

namespace engine {
class Text;
}

/// Shows "Level N" with the stored level at every state change.
class LevelIndicator : public VNBehaviour {
    ENGINE_REFLECT(LevelIndicator, VNBehaviour)

    void Awake() override;
    void OnGameStateChange(States state);
    engine::Text* textLevel() const { return _textLevel.get(); }

private:
    engine::Ref<engine::Text> _textLevel;
};
