// Loading a Model from a 3DS file and the geometry that finishes it: face planes, vertex
// normals and camera poses.
#pragma once

#include "models/model.h"

#include <cstddef>
#include <cstdint>

// Largest model file a load reads: a larger one is refused, as a file that cannot be read,
// before a byte of it is read (the file is read whole). The game's largest model is 43 KB
// and the largest models made for such scenes a few MB.
constexpr int64_t MODEL_MAX_BYTES = int64_t(256) << 20;

// A new finished model, or null when the file cannot be read, is larger than
// MODEL_MAX_BYTES, is broken or does not open with a main, project or material library
// chunk (an empty file, a text, an image).
// Names go through File_Open ('\' as '/', case fixed).
Model* Model_Load(const char* path);
// The same from a file's whole content in memory.
Model* Model_Load_Memory(const void* data, size_t size);

// Evaluates the camera's position and target tracks at the frame and rebuilds mPose
// (rows right, down, forward, position). A camera whose target lies on its position
// looks along +z; one that looks straight up or down keeps right = (-1, 0, 0).
void Camera_Set_Frame(Camera* camera, float frame);

struct Face_Plane {
    float fNX, fNY, fNZ, fD; // n . p + d = 0
};

// The plane through the face's corners, normal (P2 - P0) x (P1 - P0) made unit. A face
// of no area (or with corners that are not finite) gives the zero plane.
Face_Plane Model_Face_Plane(const Face* face);
// Stores its plane into every face of the mesh.
void Model_Mesh_Planes(Mesh* mesh);
// Every vertex normal: the sum of the plane normals of every face corner at exactly the
// vertex's position (so split vertices share a normal), made unit; (0, 0, 0) for a
// vertex no face uses. 1, or 0 when out of memory.
int Model_Mesh_Normals(Mesh* mesh);
// mMatrix from the first keys of the mesh's tracks: a pose at the first position key
// looking at the first rotation key's axis taken as a point, a translation without
// rotation keys, the identity without position keys.
void Model_Mesh_Look_At(Mesh* mesh);
