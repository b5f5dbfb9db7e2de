#pragma once

#include <limits>

#include "engine/core/Event.h"
#include "base/VNBehaviour.h"
#include "game/play/PlayWatch.h"

/// Tells a tap from a hold during play: a press released within `maxClickDuration` seconds of
/// game time raises OnFastClick once, at the release, saying whether it landed on the interface.
class FastClickDetector : public VNBehaviour {
    ENGINE_REFLECT(FastClickDetector, VNBehaviour)

    enum class FastClick : int { NotOverUi = 0, OverUi = 1 };

    /// Elements with this tag are not interface for taps: a tap on them reaches the game.
    static constexpr const char* IGNORE_TAG = "IgnorePointerOver";

    static inline engine::StaticEvent<FastClick> OnFastClick;

    /// The longest press that still counts as a tap, in seconds of game time.
    float maxClickDuration = 0.15f;
    /// Game time of the last press seen during play; none yet at first, so no release can pass.
    float _timeWhenClicked = -std::numeric_limits<float>::infinity();
    PlayWatch _play;

    void Awake() override;
    void Update() override;
};
