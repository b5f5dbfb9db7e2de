#pragma once

/// Registers the reflected types of the fight: characters and their deaths, the player's character
/// as the fight sees it, the umbrella and its modes, and the enemy shooters with their weapons,
/// bullets and laser beams.
void RegisterCombatTypes();
