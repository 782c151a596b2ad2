// Generated scenes for the end-to-end tests and the scene benchmark: 3DS files made by
// our writer, with ".atx" and ".pic" textures, seen through the scene's camera "View".
#pragma once

#include "assets/3ds/w3ds.h"

#include <string>

struct Model;

// The inside of a closed box around the camera: every pixel is covered.
W3ds_Scene Scene_Box_Inside();
// A corridor of wall, floor and ceiling quads in many segments, closed at its far end,
// with pillars standing in it (none touching another face).
W3ds_Scene Scene_Corridor(int segments);
// A back wall and screen-facing quads at distinct random depths whose areas add up to
// about `overdraw` times the screen.
W3ds_Scene Scene_Overdraw(int overdraw, unsigned seed);
// The scene benchmark's scenes by kind: 0 corridor, 1 box, 2, 3, 5, 9 overdraw 1, 2, 4, 8.
W3ds_Scene Scene_Of_Kind(int kind);

// Two quads passing through each other in front of a back wall.
W3ds_Scene Scene_Crossing();

// Writes the textures of the scene's materials into directory (which must exist): the
// first material as ".pic" with its smaller levels built by halving, the others as
// ".atx" with stored levels, and one ".pic" with stored levels. 1, or 0 on failure.
int Scene_Write_Textures(const W3ds_Scene& scene, const std::string& directory);

// Loads the scene from its bytes, loads its textures from directory (ending in '/'),
// gives every vertex a light that varies over the scene, and poses the camera. Null on
// failure.
Model* Scene_Load(const W3ds_Scene& scene, const std::string& directory);

// Inserts every mesh of the model as seen by its first camera into the S-buffer.
void Scene_Draw(Model* model);
