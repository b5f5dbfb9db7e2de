#pragma once

/// Registers the reflected types of the player: its body, movement, borders, tap detector and
/// attack.
void RegisterPlayerTypes();
