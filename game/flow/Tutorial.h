#pragma once

#include "base/VNBehaviour.h"
#include "game/play/GameStates.h"
#include "game/play/PlayWatch.h"

/// An overlay that belongs to one level: visible exactly while that level is played.
class Tutorial : public VNBehaviour {
    ENGINE_REFLECT(Tutorial, VNBehaviour)

    int mapIndex = 0;  ///< the tutorial belongs to level mapIndex + 1
    PlayWatch _play;

    void Awake() override;
    void OnGameStateChange(States state);
};
