#pragma once

/// Registers the reflected types of the fight: characters and their deaths, the umbrella and its
/// modes, the player's attack, and the enemy shooters with their weapons, bullets and laser beams.
void RegisterCombatTypes();
