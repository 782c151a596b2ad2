// Complete levels on disk for the play tests: the tiles, the object models with their
// "Objects.ini", a texture for every material, and maze files of given rows.
#pragma once

#include "assets/maze/maze_file.h"

#include <string>
#include <vector>

// Tiles, object models, "Objects.ini" (kinds "Torch", "Gold" a pickup worth 10 points,
// "Door" a two-model on/off door, "Exit") and the textures of every material, each a
// colour of its own.
void Level_Files_Write_Common();
// A maze of the rows (objects from the grid, all '.' when empty; the kinds in the order
// the letters a, b, ... select) with every cell seeing every cell, started at the cell.
Maze_File Level_Files_Maze(const std::vector<std::string>& rows, int start_x, int start_y,
                           const std::string& objects = "",
                           const std::vector<std::string>& kinds = {});
// Writes the maze as the file name: 1 or 0.
int Level_Files_Write(const std::string& name, const Maze_File& maze);
// "Levels.ini" listing the names.
void Level_Files_Write_List(const std::vector<std::string>& names);
