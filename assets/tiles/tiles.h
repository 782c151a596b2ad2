// The sixteen tile models of the level builder, one per wall mask (bit 0 north, 1 east,
// 2 south, 3 west): a floor and a ceiling quad and a wall quad for every bit, materials
// "Floor", "Wall" and "Ceiling", one texture repeat per quad. File axes, z up: the cell
// spans x and y from -50 to 50 and z from 0 (floor) to 100 (ceiling); the builder's half
// turn about x puts file +y on the north side (lower rows) and file +x on the east.
#pragma once

#include "assets/3ds/w3ds.h"

#include <string>

constexpr float TILE_HALF = 50.0f;
constexpr float TILE_HEIGHT = 100.0f;

W3ds_Scene Tile_Scene(int mask);
// The tile's 3DS file.
std::string Tile_Bytes(int mask);
// "Tiles/0x0%x.3ds", the name the game asks for with '/' for its '\'.
std::string Tile_File_Name(int mask);
// Writes all sixteen under folder ("." for the working folder), making "Tiles": 1 or 0.
int Tiles_Write(const std::string& folder);
