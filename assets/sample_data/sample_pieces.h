// The pieces of the sample data folder. Each writes its files into the working folder
// (the generator enters the target folder first) and returns true when all were
// written.
#pragma once

#include <string>
#include <vector>

// "Textures\<name>.atx" or ".pic" for every material of the levels and their objects.
bool Sample_Write_World_Textures();
// The names of those materials (the base names of their files).
const std::vector<std::string>& Sample_World_Materials();

// "Objects.ini", the object models of "Objects\" and the sixteen tiles of "Tiles\".
bool Sample_Write_Objects();

// "Font.bmp", the HUD digits and icons with their masks, "Screen\Loading.jpg".
bool Sample_Write_Images();

// The maze files and "Levels.ini".
bool Sample_Write_Levels();

// "QWorld.3ds" with "Intro.ini" and "Difficulity.3ds", with their textures.
bool Sample_Write_Screens();

// "Menu.ini" and the menus' backgrounds.
bool Sample_Write_Menus();

// Writes bytes to a file of the working folder, making its folders first.
bool Sample_Save(const std::string& name, const std::string& bytes);
// A picture as a JPEG file.
struct Pixels;
bool Sample_Save_Jpeg(const std::string& name, const Pixels& pixels);
