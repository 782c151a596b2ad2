// Walks the player along a route of cells as a person would: turning with the mouse
// until he faces the next cell's centre, then holding the bound forward key until he
// stands there. Reads the player's place to steer; acts only through the platform.
#pragma once

#include "tests/e2e/session.h"
#include "tests/support/level_route.h"

#include <vector>

// The step that walks the cells in order (the first is where the player stands), done
// once he stands on the last; forward is the scancode of the bound forward key.
Session_Step Walk_Route(Session& s, std::vector<int> cells, SDL_Scancode forward);

// The route from where the level starts: every pickup it can reach, then the exit.
std::vector<int> Route_Of_Loaded_Level();
// From the start to a harmful cell (keys taken on the way), ending on it.
std::vector<int> Route_To_Harm_Of_Loaded_Level();
