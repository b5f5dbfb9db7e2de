#pragma once

/// Registers the reflected types of the player: its body, movement, borders and tap detector.
void RegisterPlayerTypes();
