// A writer of 3DS files: nested chunks of a 16-bit id and a 32-bit length (header
// included), little-endian fields, 32-bit floats.
//
// File conventions the scenes follow: z is up; triangles are listed counter-clockwise
// as seen from their front. The game's reader stores corners first, third, second and
// takes the plane normal as E2 x E1, so a closed box's normals point inward, the side
// the renderer and the lighting expect.
//
// The low-level calls can put any chunk anywhere with any length, so broken files for
// tests are built with the same calls (plus the helpers at the end).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Chunk ids the writer emits.
enum : uint16_t {
    W3DS_RGB_FLOAT = 0x0010,
    W3DS_RGB_BYTE = 0x0011,
    W3DS_VERSION = 0x0002,
    W3DS_MASTER_SCALE = 0x0100,
    W3DS_MAIN = 0x4D4D,
    W3DS_EDITOR = 0x3D3D,
    W3DS_MESH_VERSION = 0x3D3E,
    W3DS_OBJECT = 0x4000,
    W3DS_TRI_MESH = 0x4100,
    W3DS_VERTEX_LIST = 0x4110,
    W3DS_FACE_LIST = 0x4120,
    W3DS_FACE_MATERIAL = 0x4130,
    W3DS_MAPPING_LIST = 0x4140,
    W3DS_SMOOTHING = 0x4150,
    W3DS_MATRIX = 0x4160,
    W3DS_LIGHT = 0x4600,
    W3DS_SPOTLIGHT = 0x4610,
    W3DS_CAMERA = 0x4700,
    W3DS_MATERIAL = 0xAFFF,
    W3DS_MATERIAL_NAME = 0xA000,
    W3DS_DIFFUSE = 0xA020,
    W3DS_TEXTURE_MAP = 0xA200,
    W3DS_MAP_FILENAME = 0xA300,
    W3DS_MAP_FLAGS = 0xA351,
    W3DS_KEYFRAMER = 0xB000,
    W3DS_AMBIENT_NODE = 0xB001,
    W3DS_OBJECT_NODE = 0xB002,
    W3DS_CAMERA_NODE = 0xB003,
    W3DS_TARGET_NODE = 0xB004,
    W3DS_LIGHT_NODE = 0xB005,
    W3DS_FRAMES = 0xB008,
    W3DS_NODE_NAME = 0xB010,
    W3DS_PIVOT = 0xB013,
    W3DS_POSITION_KEYS = 0xB020,
    W3DS_ROTATION_KEYS = 0xB021,
    W3DS_SCALE_KEYS = 0xB022,
    W3DS_FOV_KEYS = 0xB023,
    W3DS_ROLL_KEYS = 0xB024,
    W3DS_NODE_ID = 0xB030,
};

// ---- Low level -------------------------------------------------------------------

struct W3ds {
    std::string bytes;
    std::vector<size_t> open; // header offsets of the chunks not yet ended
};

// Opens a chunk; its length is filled in by W3ds_End.
void W3ds_Begin(W3ds& w, uint16_t id);
// Closes the innermost open chunk with its true length.
void W3ds_End(W3ds& w);
// Closes the innermost open chunk but stores the given length instead.
void W3ds_End_Length(W3ds& w, uint32_t length);

void W3ds_U8(W3ds& w, uint8_t v);
void W3ds_U16(W3ds& w, uint16_t v);
void W3ds_U32(W3ds& w, uint32_t v);
void W3ds_F32(W3ds& w, float v);
void W3ds_Raw(W3ds& w, const std::string& bytes);
// The name's bytes, then a zero unless terminated is false.
void W3ds_Name(W3ds& w, const std::string& name, bool terminated = true);

// A chunk without children whose data is the given bytes.
void W3ds_Leaf(W3ds& w, uint16_t id, const std::string& data = std::string());

// Key track headers: flags, 8 unused bytes, the 32-bit key count.
void W3ds_Track_Header(W3ds& w, uint32_t keys, uint16_t flags = 0);
// Key header: 32-bit frame, flags, then one float per flag bit 0 to 4 that is set
// (tension, continuity, bias, ease to, ease from) taken from tcb.
void W3ds_Key_Header(W3ds& w, uint32_t frame, uint16_t flags = 0, const float* tcb = nullptr);

// ---- Scenes ----------------------------------------------------------------------

struct W3ds_Material {
    std::string name;
    std::string texture; // map file name; empty: no texture map chunk
};

// Faces of a mesh that use one material.
struct W3ds_Face_Group {
    std::string material;
    std::vector<uint16_t> faces;
};

struct W3ds_Mesh {
    std::string name;
    std::vector<float> vertices; // x, y, z per vertex, file axes
    std::vector<float> mapping;  // u, v per entry; empty: no mapping list
    std::vector<uint16_t> faces; // corners 1, 2, 3 per face
    std::vector<W3ds_Face_Group> groups;
    bool bSmoothing = false; // a smoothing list after the groups
    bool bMatrix = false;
    float matrix[12] = {}; // three rows of three, then the translation
};

struct W3ds_Light {
    std::string name;
    float position[3] = {};
    bool bColour = false;
    float colour[3] = {}; // red, green, blue, 0 to 1
    bool bSpot = false;   // a spotlight chunk after the colour
};

struct W3ds_Camera {
    std::string name;
    float position[3] = {};
    float target[3] = {};
    float bank = 0;
    float lens = 35;
};

struct W3ds_Key {
    uint32_t frame = 0;
    float value[4] = {}; // position or scale: x, y, z; rotation: angle, axis x, y, z
    uint16_t flags = 0;  // which of tcb are written
    float tcb[5] = {};
};

// A key with its values and no tcb fields.
W3ds_Key W3ds_Make_Key(uint32_t frame, float a, float b, float c, float d = 0);

enum W3ds_Node_Kind {
    W3DS_NODE_OBJECT,  // object node: the mesh of that name
    W3DS_NODE_CAMERA,  // camera node: the camera's position
    W3DS_NODE_TARGET,  // camera target node: named like its camera
    W3DS_NODE_LIGHT,   // point light node
    W3DS_NODE_AMBIENT, // the ambient node
};

struct W3ds_Node {
    W3ds_Node_Kind kind = W3DS_NODE_OBJECT;
    std::string name;
    uint16_t id = 0;
    uint16_t parent = 0xFFFF;
    std::vector<W3ds_Key> position;
    std::vector<W3ds_Key> rotation; // object nodes only
    std::vector<W3ds_Key> scale;    // object nodes only
    std::vector<W3ds_Key> roll;     // camera nodes only: value[0]
};

struct W3ds_Scene {
    std::vector<W3ds_Material> materials;
    std::vector<W3ds_Mesh> meshes;
    std::vector<W3ds_Light> lights;
    std::vector<W3ds_Camera> cameras;
    bool bKeyframer = false;
    uint32_t frameStart = 0;
    uint32_t frameEnd = 100;
    std::vector<W3ds_Node> nodes;
};

// The whole file: Main > version, editor (mesh version, master scale, materials, then one
// object block per mesh, light and camera in that order), keyframer.
std::string W3ds_Write_Scene(const W3ds_Scene& scene);

struct W3ds_Point {
    float x, y, z; // file axes: z up
};

// A quad a, b, c, d, counter-clockwise as seen from its drawn side; u runs a to b and
// v a to d, 0 to the repeats. Its two faces join the group of its material.
void W3ds_Add_Quad(W3ds_Mesh& mesh, const std::string& material, W3ds_Point a, W3ds_Point b,
                   W3ds_Point c, W3ds_Point d, float u_repeat = 1, float v_repeat = 1);

// A mesh whose file matrix the reader turns into the identity (it exchanges the second
// and third value of every row), so its vertices stay where the file puts them.
W3ds_Mesh W3ds_Identity_Mesh(const std::string& name);

// Pieces of a scene, for files put together by hand.
void W3ds_Write_Material(W3ds& w, const W3ds_Material& material);
void W3ds_Write_Mesh(W3ds& w, const W3ds_Mesh& mesh);
void W3ds_Write_Light(W3ds& w, const W3ds_Light& light);
void W3ds_Write_Camera(W3ds& w, const W3ds_Camera& camera);
void W3ds_Write_Node(W3ds& w, const W3ds_Node& node);
void W3ds_Write_Keys(W3ds& w, uint16_t id, const std::vector<W3ds_Key>& keys, int floats);

// A unit cube centred on the origin: 8 vertices, 12 counter-clockwise faces (seen from
// outside), every face in one group of the given material.
W3ds_Mesh W3ds_Box(const std::string& name, const std::string& material, float half = 1);

// ---- Broken files ----------------------------------------------------------------

// The first n bytes.
std::string W3ds_Truncated(const std::string& bytes, size_t n);
// Offset of the header of the nth (from 0) chunk with the id, walking the chunk tree
// as the writer builds it; -1 if there is none.
long W3ds_Find_Chunk(const std::string& bytes, uint16_t id, int nth = 0);
// Overwrites the length field of the chunk whose header is at offset.
void W3ds_Set_Length(std::string& bytes, size_t offset, uint32_t length);
// Overwrites a 16-bit field at offset.
void W3ds_Set_U16(std::string& bytes, size_t offset, uint16_t value);

// Writes the bytes to a file: 1, or 0 on failure.
int W3ds_Save(const char* path, const std::string& bytes);
// Writes the bytes followed by a chunk that no reader knows, which runs to the file's end
// at size bytes (at least 6 more than the bytes, at most 4 GiB more) and is left sparse,
// never written: a model file of that size that loads as the bytes do. 1, or 0.
int W3ds_Save_Padded(const char* path, const std::string& bytes, uint64_t size);
