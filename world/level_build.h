// The level builder: a loaded maze becomes the lit world model of tiles and objects.
#pragma once

#include "models/model.h"
#include "world/maze.h"
#include "world/object.h"

// The sixteen tile models, by wall mask, while a build runs.
constexpr int LEVEL_TILES = 16;
extern Model* Tiles[LEVEL_TILES];

// The model file (as the data names it) that stopped the last Level_Build: a tile, missing
// or no 3DS file, or a model of the object szLevelFailedObject (as the maze names it,
// empty for a tile), with why and the second model as Object_Load gives them. All empty
// when that build failed otherwise or succeeded.
extern char szLevelFailedModel[OBJECT_FILE_SIZE];
extern char szLevelFailedOther[OBJECT_FILE_SIZE];
extern char szLevelFailedObject[OBJECT_FILE_SIZE];
extern int nLevelFailure;

// The new world, or null; the caller owns it and frees it with Level_Free_World. Mesh i
// is cell i's (empty for a solid cell); pObjects is an array of nObjects Object records
// in cell order, and the maze's pCellObject gives each cell's index into it or -1.
Model* Level_Build(Maze* maze);
// Frees the world with its objects and deletes the particle systems its build made for
// them, newest first (null is fine). The maze keeps its pCellObject.
void Level_Free_World(Model* world);

// Loads "Tiles\0x0%x.3ds" for every mask: 1, or 0 (with nothing kept) at the first that
// does not load.
int Level_Load_Tiles();
void Level_Free_Tiles();
// Bit k set when edge k (north, east, south, west) is a wall.
int Level_Wall_Mask(const Sector* sector);
// The first material of the model named like name (ignoring case), or -1.
int Level_Find_Material(const char* name, const Model* model);
// Points the faces of the object's shown model at the world's materials, appending the
// ones the world lacks: 1, or 0 when the table cannot grow.
int Level_Merge_Materials(Object* object, Model* world);
