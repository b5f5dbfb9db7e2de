/*
 * Times the primary button from press to release during play and turns a short enough press into
 * one static event.
 */
#include "game/player/FastClickDetector.h"

#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/ui/Input.h"
#include "game/play/GameStage.h"
#include "game/player/CustomPointerCheck.h"

void FastClickDetector::Reflect(engine::TypeBuilder<FastClickDetector>& type) {
    type.Field("maxClickDuration", &FastClickDetector::maxClickDuration, engine::NotNegative());
}

void FastClickDetector::Awake() { _play.Bind(gameObject().world()->Find<GameStage>(), *this); }

void FastClickDetector::Update() {
    if (!_play.playing()) return;
    float now = static_cast<float>(engine::Time::time());
    if (engine::Input::GetMouseButtonDown(0)) {
        _timeWhenClicked = now;
        return;
    }
    // A press seen outside play left no time here, so its release is not a tap.
    if (!engine::Input::GetMouseButtonUp(0) || now - _timeWhenClicked > maxClickDuration) return;
    // Asked at the release, not the press: a finger that goes down on the game and lifts over a
    // button within the limit still reports OverUi.
    bool overUi = CustomPointerCheck::IsPointerOverNonIgnoredGameObject(IGNORE_TAG);
    OnFastClick.Invoke(overUi ? FastClick::OverUi : FastClick::NotOverUi);
}
