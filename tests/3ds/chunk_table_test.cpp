// The 80 chunk kinds: their rows, whether their children are walked, and how many bytes
// the fixed-size handlers read.
#include "models/chunks3ds.h"

#include "tests/3ds/load_support.h"

#include <gtest/gtest.h>

namespace {

// Expected contents of one ChunkTable row, compared field by field at the same index by
// RowsInOrder and used by the load tests to pick each kind's data.
struct Kind {
    uint16_t id;
    const char* name;
    bool container;
    Chunk_Handler handler;
    int size; // bytes read by a fixed-size handler, -1 otherwise
};

// The rows follow ChunkTable's order, not id order: 0xB025 sits between 0xB020 and 0xB021, and
// 0xB003 to 0xB007 come after 0xB030, so inserting a kind means inserting it here at the same
// index. Rows with size 0 are loaded with no data at all and skip the one-byte-short check.
const Kind kinds[CHUNK_KINDS] = {
    {0x0002, "Version", false, Chunk_Skip_Version, 2},
    {0x0010, "RGB float", false, Chunk_RGB_Float, 12},
    {0x0011, "RGB byte", false, Chunk_RGB_Byte, 3},
    {0x0012, "RGB byte 2", false, Chunk_RGB_Byte, 3},
    {0x0030, "Amount", false, Chunk_Skip_Short, 2},
    {0x0100, "Master scale", false, Chunk_Skip_Float, 4},
    {0xC23D, "Project", true, nullptr, -1},
    {0x3DAA, "Material Library", true, nullptr, -1},
    {0x3D3E, "Mesh version", false, Chunk_Skip_Version, 2},
    {0x4D4D, "Main", true, nullptr, -1},
    {0x3D3D, "Object Mesh", true, nullptr, -1},
    {0x1200, "Background color", true, nullptr, -1},
    {0x2100, "Ambient color", true, nullptr, -1},
    {0x4000, "Object Block", true, Chunk_Object_Block, -1},
    {0x4100, "Tri-Mesh", true, Chunk_Tri_Mesh, -1},
    {0x4110, "Vertex list", false, Chunk_Vertex_List, -1},
    {0x4111, "Vertex flags", false, Chunk_Vertex_Flags, -1},
    {0x4120, "Face list", true, Chunk_Face_List, -1},
    {0x4130, "Face material", false, Chunk_Face_Material, -1},
    {0x4140, "Mappings list", false, Chunk_Mappings_List, -1},
    {0x4150, "Smoothings", false, Chunk_Smoothings, -1},
    {0x4160, "Matrix", false, Chunk_Matrix, 48},
    {0x4165, "Mesh Color", false, Chunk_Ignore, 0},
    {0x4170, "TxtInfo", false, Chunk_Ignore, 0},
    {0x4190, "BoxMap", false, nullptr, -1},
    {0x4600, "Light", true, Chunk_Light, 12},
    {0x4610, "Spotlight", false, Chunk_Spotlight, 20},
    {0x4700, "Camera", false, Chunk_Camera, 32},
    {0x4F00, "Hierarchy", true, nullptr, -1},
    {0x7001, "Viewport info", false, Chunk_Ignore, 0},
    {0xAFFF, "Material", true, nullptr, -1},
    {0xA000, "Material name", false, Chunk_Material_Name, -1},
    {0xA010, "Ambient color", true, nullptr, -1},
    {0xA020, "Diffuse color", true, nullptr, -1},
    {0xA030, "Specular color", true, nullptr, -1},
    {0xA040, "Shiness", true, nullptr, -1},
    {0xA041, "Shiness strength", true, nullptr, -1},
    {0xA050, "Transparency", true, nullptr, -1},
    {0xA052, "Falloff", true, nullptr, -1},
    {0xA053, "Reflection blur", true, nullptr, -1},
    {0xA084, "Self illumination", true, nullptr, -1},
    {0xA081, "Twosided", false, Chunk_Ignore, 0},
    {0xA083, "TransAdd", false, Chunk_Ignore, 0},
    {0xA085, "Wire On", false, Chunk_Ignore, 0},
    {0xA087, "Wire Size", false, Chunk_Skip_Float, 4},
    {0xA08C, "Soften", false, Chunk_Ignore, 0},
    {0xA100, "Shading", false, Chunk_Skip_Short, 2},
    {0xA200, "Texture map", true, Chunk_Ignore, 0},
    {0xA220, "Reflection map", true, Chunk_Ignore, 0},
    {0xA230, "Bump map", true, Chunk_Ignore, 0},
    {0xA252, "Bump amount", false, Chunk_Skip_Short, 2},
    {0xA300, "Map filename", false, Chunk_Map_Filename, -1},
    {0xA351, "Map flags", false, Chunk_Skip_Short, 2},
    {0xA353, "Map blurring", false, Chunk_Skip_Float, 4},
    {0xA354, "Map U scale", false, Chunk_Skip_Float, 4},
    {0xA356, "Map V scale", false, Chunk_Skip_Float, 4},
    {0xA358, "Map U offset", false, Chunk_Skip_Float, 4},
    {0xA35A, "Map V offset", false, Chunk_Skip_Float, 4},
    {0xA35C, "Map rot angle", false, Chunk_Skip_Float, 4},
    {0xB000, "Keyframer data", true, nullptr, -1},
    {0xB001, "Ambient key", true, nullptr, -1},
    {0xB002, "Track info", true, Chunk_Track_Info, -1},
    {0xB008, "Frames", false, Chunk_Frames, 8},
    {0xB010, "Track obj. name", false, Chunk_Track_Obj_Name, -1},
    {0xB011, "Dummy name", false, nullptr, -1},
    {0xB013, "Pivot point", false, Chunk_Pivot_Point, 12},
    {0xB020, "Position keys", false, Chunk_Position_Keys, -1},
    {0xB025, "Color track", false, Chunk_Color_Track, -1},
    {0xB021, "Rotation keys", false, Chunk_Rotation_Keys, -1},
    {0xB022, "Scale keys", false, Chunk_Scale_Keys, -1},
    {0xB026, "Morph track", false, nullptr, -1},
    {0xB029, "Hide track", false, nullptr, -1},
    {0xB030, "Object number", false, Chunk_Object_Number, 2},
    {0xB003, "Camera track", true, Chunk_Camera_Track, -1},
    {0xB004, "Camera target track", true, Chunk_Camera_Target_Track, -1},
    {0xB005, "Pointlight track", true, nullptr, -1},
    {0xB006, "Pointlight target track", true, nullptr, -1},
    {0xB007, "Spotlight track", true, nullptr, -1},
    {0xB023, "FOV track", false, Chunk_FOV_Track, -1},
    {0xB024, "Roll track", false, Chunk_Roll_Track, -1},
};

// The data a container's handler reads before its children.
std::string Container_Data(uint16_t id) {
    // Each case supplies what that handler reads before the walk reaches the children; any other
    // container gets no data, so its first child starts right after the header.
    switch (id) {
    case 0x4000:
        // One zero byte: an empty object name.
        return Name("");
    case 0x4120:
        // A face count of 0, so no face entries sit before the children.
        return U16(0);
    case 0x4600:
        // Matches the 12 bytes the Light row lists as read.
        return Zeros(12);
    default:
        return "";
    }
}

// Index, name, container flag and handler must match kinds[i], and Chunk_Find must map each id
// back to its own index.
TEST(ChunkTable, RowsInOrder) {
    for (int i = 0; i < CHUNK_KINDS; i++) {
        const Chunk_Def& row = ChunkTable[i];
        const Kind& k = kinds[i];
        EXPECT_EQ(row.nId, k.id) << i;
        EXPECT_STREQ(row.szName, k.name) << i;
        // Compared as nonzero so any true value of bHasChildren matches a container.
        EXPECT_EQ(row.bHasChildren != 0, k.container) << k.name;
        EXPECT_EQ(row.Handler, k.handler) << k.name;
        EXPECT_EQ(Chunk_Find(k.id), i) << k.name;
    }
    // Ids in no row give -1.
    EXPECT_EQ(Chunk_Find(0x1234), -1);
    EXPECT_EQ(Chunk_Find(0xFFFF), -1);
}

// A material name inside each kind is counted exactly when the kind is a container.
TEST(ChunkTable, ChildrenWalkedOnlyInContainers) {
    // A Material name leaf holding "m" plus its zero byte, placed after each kind's own data.
    const std::string material = Chunk(0xA000, Name("m"));
    for (const Kind& k : kinds) {
        // Leaves get zeros first, so their handlers read counts of 0.
        std::string data = k.container ? Container_Data(k.id) : Zeros(64);
        // The kind's chunk sits directly inside the main chunk. For 0x4000 the data is one zero
        // byte then the material, so the material is walked and counted: 1. For the leaf 0xA000
        // the handler reads an empty name from the zeros and counts itself, while the nested
        // material is not walked: 0 + 1 = 1.
        Model_Ptr model = Load_Bytes(Main(Chunk(k.id, data + material)));
        // ASSERT ends the whole test on the first kind whose load fails, so later kinds go
        // unchecked.
        ASSERT_TRUE(model) << k.name;
        // (A material name among the leaves counts itself.)
        EXPECT_EQ(model->nMaterials, (k.container ? 1 : 0) + (k.id == 0xA000)) << k.name;
    }
}

// A fixed-size handler fails on one byte less than it reads, and loads with exactly that.
TEST(ChunkTable, FixedSizeReads) {
    for (const Kind& k : kinds) {
        // Kinds whose reads depend on counts or strings (-1) have no fixed length to test.
        if (k.size < 0) continue;
        // Exactly the listed bytes must load, e.g. 48 zero bytes for Matrix.
        EXPECT_TRUE(Load_Bytes(Main(Chunk(k.id, Zeros(k.size))))) << k.name;
        if (k.size > 0) {
            // One byte fewer must fail the whole load, e.g. a Version chunk with 1 byte instead of
            // 2.
            EXPECT_FALSE(Load_Bytes(Main(Chunk(k.id, Zeros(k.size - 1))))) << k.name;
        }
    }
}

} // namespace
