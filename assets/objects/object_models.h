// Small object models for tests and the sample data, in file axes (z up, the cell's
// floor at z = 0, its centre at x = y = 0, a cell 100 units wide and high).
#pragma once

#include "assets/3ds/w3ds.h"

#include <string>

// A box from lo to hi, faces seen from outside, texture mapped across x and z.
W3ds_Mesh Object_Box_Mesh(const std::string& name, const std::string& material, const float lo[3],
                          const float hi[3]);
// A post of material "Wood" with a light "Flame" at (0, 0, 70), 70 units above the floor.
W3ds_Scene Object_Model_Torch();
// A small box of the material, floating above the floor.
W3ds_Scene Object_Model_Pickup(const std::string& material);
// A door of material "Door" filling the cell's middle; the open state is the same panel
// pushed into the ceiling, with the same meshes, vertex and face counts.
W3ds_Scene Object_Model_Door(int open);
// A flat plate of material "Exit" on the floor.
W3ds_Scene Object_Model_Exit();
// Writes the scene as a 3DS file, making its folders: 1 or 0.
int Object_Model_Save(const std::string& path, const W3ds_Scene& scene);
