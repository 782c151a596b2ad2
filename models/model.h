// Model records: the in-memory form of a 3DS scene. Positions are stored as
// (file x, file z, file y) and face corners in the order first, third, second; the
// renderer and the lighting rely on that. A Model and everything below it is one heap
// tree (malloc/calloc/free) owned by whoever asked for it; Model_Free releases it.
#pragma once

#include "models/matrix.h"
#include "models/track.h"

#include <cstddef>
#include <cstdint>

struct Texture;
struct Object;

struct Vertex {
    float fX, fY, fZ;    // position
    float fU, fV;        // texture coordinates, 1.0 = the texture's full width or height
    float fR, fG, fB;    // vertex light, 0 to 255
    float fS, fT;        // offset-map coordinates (256 = the map's full size), camera copies only
    float fNX, fNY, fNZ; // unit vertex normal
};

static_assert(sizeof(Vertex) == 13 * sizeof(float), "a vertex is 13 floats");
// The renderer moves x, y, z and u, v, r, g four floats at a time (render/record_lanes.h).
static_assert(offsetof(Vertex, fU) == 12 && offsetof(Vertex, fG) == 24,
              "x, y, z, then u, v, r, g in a row");

struct Face {
    int32_t nMaterial;       // index into the model's pMaterials; -1 for none
    Vertex* pVertex[3];      // corners, pointers into the mesh's pVertices
    float fNX, fNY, fNZ, fD; // plane: n . p + d = 0
};

struct Material {
    char* szName;      // textures are found by this name
    int* pOffsetMap;   // 256 x 256 for material type 3, else null
    Texture* pTexture; // owned; null until a texture is loaded
    int32_t nType;     // 3: offset-mapped
};

struct Model_Light {
    char* szName;
    float fX, fY, fZ;
    int32_t nBlue, nGreen, nRed; // 0 to 255
    int32_t nParticle;
};

struct Camera {
    char* szName;
    Track Position;
    Track Target;
    Matrix mPose; // rows right, down, forward, position
};

struct Mesh {
    int32_t nNode; // keyframer node id bound to this mesh, 0 if none
    char* szName;
    int32_t nParent;
    int32_t nPosKeys;
    int32_t nRotKeys;
    int32_t nVertices; // 0 to 65535
    int32_t nFaces;    // 0 to 65535
    float* pPosFrame;
    float* pPosX;
    float* pPosY;
    float* pPosZ;
    float* pRotFrame;
    float* pRotAngle;
    float* pRotX;
    float* pRotY;
    float* pRotZ;
    Face* pFaces;
    Vertex* pVertices;
    Matrix mMatrix; // object-to-world; all zero when the file has none
};

struct Model {
    int32_t nFrameStart;
    int32_t nFrameEnd;
    int32_t nMaterials;
    int32_t nCameras;
    int32_t nMeshes;
    int32_t nLights;
    int32_t nObjects; // the level's world only
    Model_Light* pLights;
    Mesh* pMeshes;
    Camera* pCameras;
    Material* pMaterials;
    Object* pObjects; // the level's world only; Model_Free leaves it alone
};

// Longest name a model keeps (without the terminator).
constexpr int MODEL_NAME_MAX = 63;

// A new record with every field 0 or null, or null when out of memory.
Model* Model_Create();
// n zeroed entries (null for n <= 0 or out of memory). Faces start with material -1,
// so a face that no material lists is known as such.
Face* Model_Create_Faces(int n);
Vertex* Model_Create_Vertices(int n);
// A heap copy of at most MODEL_NAME_MAX characters of name, or null.
char* Model_Copy_Name(const char* name);
// Frees one material's name, offset map and texture and clears the entry.
void Model_Free_Material(Material* material);
// Frees the whole tree (not pObjects); null is a no-op.
void Model_Free(Model* model);
