// Drawing a mesh as seen by a camera into the S-buffer: back-face test, camera space,
// clipping against the four side planes, the near drop, projection, scan conversion.
#pragma once

#include "models/matrix.h"
#include "models/model.h"
#include "render/raster.h"
#include "render/scan.h"

// materials holds material_count entries (the model's pMaterials and nMaterials); a
// face whose material index is outside them, or whose material has no texture, is not
// drawn. Nothing is drawn when either matrix cannot be inverted.
void Raster_Draw_Mesh(const Matrix* mesh_matrix, const Matrix* camera_matrix, const Mesh* mesh,
                      Material* materials, int material_count);

// The face's three corners clipped against the four planes; 0 vertices when rejected.
void Clip_Triangle(Clip_Polygon* out, const Face* face, const Plane* planes);
void Clip_Polygon_Plane(Clip_Polygon* out, const Clip_Polygon* polygon, const Plane* plane);
// Where the edge from a to b crosses the plane, every attribute interpolated.
Vertex* Clip_Edge_Vertex(Vertex* out, const Vertex* a, const Vertex* b, const Plane* plane);
