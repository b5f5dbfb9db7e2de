/*
 * Caches whether the stage is playing, read once at binding and then updated by its change event.
 */
#include "game/play/PlayWatch.h"

#include "game/play/GameStage.h"

void PlayWatch::Bind(GameStage* stage, const engine::Object& owner, std::function<void(States)> onChange) {
    _playing = stage && stage->state() == States::Playing;
    if (!stage) return;
    stage->onStateChange.Add(
        [this, onChange = std::move(onChange)](States state) {
            _playing = state == States::Playing;
            // Runs after the flag is set, so playing() already agrees with state.
            if (onChange) onChange(state);
        },
        &owner);
}
