#pragma once

/// The game's states.
enum class States : int { None = 0, Home = 1, Playing = 2, Lose = 3, Win = 4 };

/// The state's name, as traces write it.
const char* StateName(States state);
