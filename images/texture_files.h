// Readers of the game's texture files ".atx" (frames and stored mip levels) and ".pic"
// (one picture, mip levels stored or built by halving), and of the raw offset map.
#pragma once

struct Material;

// 1 with the new texture in material->pTexture, else 0 with pTexture null.
int Texture_Load_ATX(const char* path, Material* material);
int Texture_Load_PIC(const char* path, Material* material);
// A new array of 256 x 256 ints (a material's offset map), or null.
int* Texture_Load_Raw_Map(const char* path);
