// Particle sprites: screen-aligned textured squares added onto the frame, each row
// drawn only when some of it lies in front of the spans the S-buffer still holds.
#pragma once

#include <cstdint>

struct Texture;

// Draws one sprite of side `size` (world units) centred on the camera-space point
// (x, y, z), with level 0 of the texture's current frame at the brightness of entry 15
// of its ramps, added per channel with saturation. Nothing is drawn nearer than
// z = 0.1, for a side that is not finite and positive, or before Raster_Init.
void Raster_Draw_Sprite(const Texture* texture, float x, float y, float z, float size,
                        uint32_t* frame);
