// Loading the textures of a model's materials (by material name, ".pic" first, then
// ".atx"), with or without a progress screen, and the frame switching of animated
// textures.
#pragma once

#include <string>

struct Model;

// directory ends with its separator ("Textures\"); caption may be null. 1 when every
// material has its texture, 0 at the first material for which neither file loads
// (its pTexture null, the later materials untouched).
int Texture_Load_Materials_Progress(Model* model, const char* directory, const char* caption);
int Texture_Load_Materials(Model* model, const char* directory);
// After a 0 from them: the texture they stopped at, as the failure line of a screen or
// level names it ("no texture "Textures\Brick" (.pic or .atx)").
std::string Texture_Missing_Text(const Model* model, const char* directory);
// Moves every material's texture on to its next frame once the current one has been
// shown longer than its display time.
void Texture_Animate(Model* model);
