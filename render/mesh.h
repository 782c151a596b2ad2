// The steps of Raster_Draw_Mesh (render.h) open to tests: it takes a mesh into camera
// space past the back-face test, clips it against the four side planes, drops what is
// too near, projects and scan-converts it.
#pragma once

#include "models/matrix.h"
#include "models/model.h"
#include "render/raster.h"
#include "render/scan.h"

// The face's three corners clipped against the four planes; 0 vertices when rejected.
void Clip_Triangle(Clip_Polygon* out, const Face* face, const Plane* planes);
void Clip_Polygon_Plane(Clip_Polygon* out, const Clip_Polygon* polygon, const Plane* plane);
// Where the edge from a to b crosses the plane, every attribute interpolated.
Vertex* Clip_Edge_Vertex(Vertex* out, const Vertex* a, const Vertex* b, const Plane* plane);
