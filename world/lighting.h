// Static lighting of the world, done once while a level is built: vertex normals of the
// cell meshes, the light of every cell and object vertex, and the smoothing of seams.
#pragma once

#include "models/model.h"
#include "world/maze.h"

struct Level_Vector {
    float fX, fY, fZ;
};

// Lights every cell mesh and every placed object's meshes with the ambient colour
// (0x00RRGGBB) and the lights of the objects' shown models, then smooths the seams.
void Level_Light(Model* world, const Maze* maze, int ambient);
// positions and colours: three floats per light; cells: the light's cell index.
void Level_Light_Cell_Mesh(Mesh* mesh, const float* positions, const float* colours,
                           const int* cells, int count, const Sector* sector, int ambient);
// The same with a facing term from the vertex normals.
void Level_Light_Object_Mesh(Mesh* mesh, const float* positions, const float* colours,
                             const int* cells, int count, const Sector* sector, int ambient);
// Averages the light of vertices that coincide across neighbouring cells, in place.
void Level_Smooth_Seams(Model* world, const Maze* maze);
// Vertex normals of the cell meshes from the faces of their neighbouring cells, in world
// orientation.
void Level_Vertex_Normals(Model* world, const Maze* maze);

Level_Vector Level_Transform_Point(const Vertex* vertex, const Matrix* m);
Level_Vector Level_Rotate_Vector(float x, float y, float z, const Matrix* m);
// The plane's normal turned by the matrix; its d is not used.
Level_Vector Level_Rotate_Plane(const Face* face, const Matrix* m);
