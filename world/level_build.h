// The level builder: a loaded maze becomes the lit world model of tiles and objects.
#pragma once

#include "models/model.h"
#include "world/maze.h"

// The new world (one mesh per cell in sector order, the placed objects in its object
// table), or null; the caller owns it.
Model* Level_Build(Maze* maze);
