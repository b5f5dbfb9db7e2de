/*
 * Keeps a cached playing flag in step with the game through one read and one listener.
 */
#include "game/flow/PlayWatch.h"

#include "game/flow/Game.h"

void PlayWatch::Bind(Game* game, const engine::Object& owner, std::function<void(States)> onChange) {
    _playing = game && game->state() == States::Playing;
    if (!game) return;
    // The listener captures this, so the watch must stay in place for as long as the owner lives;
    // being a member of the owner satisfies that.
    game->onStateChange.Add(
        [this, onChange = std::move(onChange)](States state) {
            // Set before the callback, which can therefore already rely on playing().
            _playing = state == States::Playing;
            if (onChange) onChange(state);
        },
        &owner);
}
