#pragma once

#include "game/base/VNBehaviour.h"

/// The player character. Its creation step registers it and resets the joystick.
class Player : public VNBehaviour {
    ENGINE_REFLECT(Player, VNBehaviour)

    void Awake() override;
};
