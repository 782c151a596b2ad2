// The 3DS chunk reader: a recursive walk over nested chunks (a 16-bit id, then a
// 32-bit length that counts the 6 header bytes), with a handler per known kind. Model_Load
// walks a file twice: a counting pass, then a filling pass into the arrays it allocated.
//
// Every read is bounded by the current chunk's end and by the data; a chunk's end is
// bounded by its parent's. The loader state below is reset at the start of every pass.
#pragma once

#include "models/model.h"

#include <cstdint>

// The bytes being walked.
struct Chunk_File {
    const uint8_t* pData;
    uint64_t nSize;
    uint64_t nPos;   // may pass nSize after a skip; every read there is short
    uint64_t nLimit; // reads stop here: the end of the chunk being read
    int nDepth;      // chunk walks under way
};

// Reads the chunk's data from the current position; 1 to go on, -1 to stop the load.
typedef int (*Chunk_Handler)(Chunk_File* file, uint64_t chunkEnd);

struct Chunk_Def {
    uint16_t nId;
    const char* szName;
    int bHasChildren;
    Chunk_Handler Handler;
};

constexpr int CHUNK_KINDS = 80;
extern const Chunk_Def ChunkTable[CHUNK_KINDS];

// Real files nest about six deep; deeper nesting is a broken or hostile file.
constexpr int CHUNK_MAX_DEPTH = 32;

// Kind of the current keyframer node.
enum { TRACK_OBJECT = 0, TRACK_TARGET = 2, TRACK_CAMERA = 3, TRACK_OBJECT_NAMED = 4 };
// What the current node's name bound it to.
enum { BOUND_NONE = 0, BOUND_MESH = 1, BOUND_CAMERA = 2 };

// Loader state, shared by the handlers and Model_Load.
extern Model* pLoadModel;
extern int bCountPass;
extern char szCurName[64];
extern char szTrackName[64];
extern int nTrackMode;
extern int nNodeId;
extern int nCurKind; // BOUND_NONE, BOUND_MESH or BOUND_CAMERA
extern int nCurIndex;
extern int nKeyIndex;
extern uint16_t nFaceListCount;
extern Mesh* pCurMesh;
extern int nMeshIndex, nCameraIndex, nMaterialIndex, nLightIndex;

// Starts a pass of a load into model (the counting pass with countPass 1). Every piece of
// loader state is reset, so both passes read the same bytes and no load sees another's.
void Chunk_Begin_Pass(Model* model, int countPass);
// Ends a load: the loader holds no pointer into the model any more.
void Chunk_End_Load();

// 1 when every chunk up to end was read, -1 to stop the load.
int Chunk_Walk(Chunk_File* file, uint64_t end);
// Index of the first ChunkTable row with the id, or -1.
int Chunk_Find(uint16_t id);
// 1 for the kinds a 3DS file opens with (main, project, material library), else 0.
int Chunk_Begins_File(uint16_t id);

// Index of the first named entry of pLoadModel with exactly that name, or -1.
int Model_Find_Light(const char* name);
int Model_Find_Material(const char* name);
int Model_Find_Mesh(const char* name);
int Model_Find_Camera(const char* name);
void Model_Set_Mesh_Node(int index, int node, int parent);

// 1, or -1 on a short read.
int Chunk_Read_Track_Header(Chunk_File* file, int* count);
int Chunk_Read_Key_Header(Chunk_File* file, int* frame);

// Handlers.
int Chunk_Ignore(Chunk_File* file, uint64_t chunkEnd);
int Chunk_Skip_Float(Chunk_File* file, uint64_t chunkEnd);
int Chunk_Skip_Version(Chunk_File* file, uint64_t chunkEnd);
int Chunk_Skip_Short(Chunk_File* file, uint64_t chunkEnd);
int Chunk_RGB_Byte(Chunk_File* file, uint64_t chunkEnd);
int Chunk_RGB_Float(Chunk_File* file, uint64_t chunkEnd);
int Chunk_Object_Block(Chunk_File* file, uint64_t chunkEnd);
int Chunk_Tri_Mesh(Chunk_File* file, uint64_t chunkEnd);
int Chunk_Vertex_List(Chunk_File* file, uint64_t chunkEnd);
int Chunk_Vertex_Flags(Chunk_File* file, uint64_t chunkEnd);
int Chunk_Face_List(Chunk_File* file, uint64_t chunkEnd);
int Chunk_Face_Material(Chunk_File* file, uint64_t chunkEnd);
int Chunk_Mappings_List(Chunk_File* file, uint64_t chunkEnd);
int Chunk_Smoothings(Chunk_File* file, uint64_t chunkEnd);
int Chunk_Matrix(Chunk_File* file, uint64_t chunkEnd);
int Chunk_Light(Chunk_File* file, uint64_t chunkEnd);
int Chunk_Spotlight(Chunk_File* file, uint64_t chunkEnd);
int Chunk_Camera(Chunk_File* file, uint64_t chunkEnd);
int Chunk_Material_Name(Chunk_File* file, uint64_t chunkEnd);
int Chunk_Map_Filename(Chunk_File* file, uint64_t chunkEnd);
int Chunk_Frames(Chunk_File* file, uint64_t chunkEnd);
int Chunk_Object_Number(Chunk_File* file, uint64_t chunkEnd);
int Chunk_Track_Obj_Name(Chunk_File* file, uint64_t chunkEnd);
int Chunk_Pivot_Point(Chunk_File* file, uint64_t chunkEnd);
int Chunk_Position_Keys(Chunk_File* file, uint64_t chunkEnd);
int Chunk_Rotation_Keys(Chunk_File* file, uint64_t chunkEnd);
int Chunk_Scale_Keys(Chunk_File* file, uint64_t chunkEnd);
int Chunk_FOV_Track(Chunk_File* file, uint64_t chunkEnd);
int Chunk_Roll_Track(Chunk_File* file, uint64_t chunkEnd);
int Chunk_Color_Track(Chunk_File* file, uint64_t chunkEnd);
int Chunk_Track_Info(Chunk_File* file, uint64_t chunkEnd);
int Chunk_Camera_Track(Chunk_File* file, uint64_t chunkEnd);
int Chunk_Camera_Target_Track(Chunk_File* file, uint64_t chunkEnd);
