#pragma once

/// Registers the reflected types of play: the state machine's face to the level and the game's
/// music and effects.
void RegisterPlayTypes();
