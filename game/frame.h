// The in-game frame: the world as the player sees it, the HUD and the fades.
#pragma once

#include <cstdint>

// One in-game frame into the frame buffer, cleared or not (what no span covers is
// zeroed), then the fade; sets STATE_LEVEL_END once a fade has run its course.
void Game_Draw_Frame(uint32_t* frame);
// Escape in play: only the state changes.
void Game_Pause();

// The meshes of the cells visible from the player's cell, then the objects in them
// (every mesh and no object when he stands outside the grid or in a solid cell).
void World_Draw();
// The particle systems of the objects in the visible cells.
void Objects_Update_Particles();
void Objects_Draw_Particles(uint32_t* frame);
// Health digits and the inventory slots.
void HUD_Draw(uint32_t* frame);

// How long a fade runs before the level ends, in milliseconds.
constexpr int FADE_TIME = 5000;
