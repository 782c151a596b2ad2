#include "world/level_build.h"

// Placeholder until the level builder lands.
Model* Level_Build(Maze*) {
    return nullptr;
}
