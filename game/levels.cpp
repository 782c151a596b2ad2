#include "game/levels.h"

// Placeholder until the levels land.
void Level_End() {}
