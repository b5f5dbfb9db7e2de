// Compiled by tools.IncludeRootTest only, as a file of a library that links combat and what combat
// links: the first include is combat's own and is found; the second is the state machine's, a
// library above combat, and must not be.
#include "game/combat/Umbrella.h"
#include "game/flow/Game.h"
