// What the game, the particles and the program entry use of the renderer. The finer
// headers beside this one serve the renderer itself, its tests and benchmarks.
#pragma once

#include <cstdint>

struct Material;
struct Matrix;
struct Mesh;
struct Model;
struct Texture;

// 1 once Raster_Init has fully succeeded, 0 before, after a failure and after Raster_Free:
// while 0, clearing, flushing and drawing do nothing.
extern int bRasterReady;

int Raster_Init(int width, int height, int gfx_level);
void Raster_Set_GFX_Level(int gfx_level);
void Raster_Free();

// Every 3D frame: clear, draw the meshes into the S-buffer, flush it into the frame,
// then the sprites.
void SBuffer_Clear();

// materials holds material_count entries (the model's pMaterials and nMaterials); a
// face whose material index is outside them, or whose material has no texture, is not
// drawn. Nothing is drawn when either matrix cannot be inverted.
void Raster_Draw_Mesh(const Matrix* mesh_matrix, const Matrix* camera_matrix, const Mesh* mesh,
                      Material* materials, int material_count);

int SBuffer_Flush(uint32_t* frame);
// The flush for a frame that was not cleared: every pixel that no span draws is set to 0
// on the way (a span the drawer cannot draw covers none), so the frame ends as a cleared
// frame flushed would (the rows' spans in order of their starts, as the insertion keeps
// them, overlapping or not).
int SBuffer_Flush_Zero_Gaps(uint32_t* frame);

// A whole 3D frame of a scene seen through one camera: clears, draws every mesh of the
// scene with its own matrix and its materials, and flushes into frame (the intro and the
// difficulty screen).
void Raster_Draw_Scene(Model* scene, const Matrix* camera_matrix, uint32_t* frame);

// Particle sprites: screen-aligned textured squares added onto the frame, each row
// drawn only when some of it lies in front of the spans the S-buffer still holds.
// Draws one sprite of side `size` (world units) centred on the camera-space point
// (x, y, z), with level 0 of the texture's current frame at the brightness of entry 15
// of its ramps, added per channel with saturation. Nothing is drawn nearer than
// z = 0.1, for a side that is not finite and positive, or before Raster_Init.
void Raster_Draw_Sprite(const Texture* texture, float x, float y, float z, float size,
                        uint32_t* frame);
