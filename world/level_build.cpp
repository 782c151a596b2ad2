#include "world/level_build.h"

#include <cstdlib>

Model* Tiles[LEVEL_TILES];

// Placeholder until the level builder lands.
Model* Level_Build(Maze*) {
    return nullptr;
}

void Level_Free_World(Model* world) {
    if (!world) return;
    if (world->pObjects)
        for (int i = 0; i < world->nObjects; i++) Object_Release(&world->pObjects[i]);
    free(world->pObjects);
    world->pObjects = nullptr;
    Model_Free(world);
}
