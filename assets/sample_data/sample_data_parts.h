// The pieces of the sample data folder. Each writes its files into the working folder
// (the generator enters the target folder first) and returns true when all were
// written.
#pragma once

#include <string>
#include <vector>

// "Textures\<name>.atx" or ".pic" for every world material the levels use.
bool Sample_Write_World_Textures();
// The names of those materials (the base names of their files).
const std::vector<std::string>& Sample_World_Materials();

// "Font.bmp", the HUD digits and icons with their masks, "Screen\Loading.jpg".
bool Sample_Write_Images();

// The maze files and "Levels.ini".
bool Sample_Write_Levels();

// Writes bytes to a file of the working folder, making its folders first.
bool Sample_Save(const std::string& name, const std::string& bytes);
