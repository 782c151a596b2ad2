// Broken and hostile files: each loads as a sound model or fails cleanly, and no load
// leaves a trace in the next.
#include "models/chunks3ds.h"
#include "models/model_load.h"

#include "tests/3ds/load_support.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <sstream>

namespace {

std::string Vertex_List(std::initializer_list<float> xyz) {
    return Chunk(W3DS_VERTEX_LIST, U16((uint16_t)(xyz.size() / 3)) + Floats(xyz));
}
std::string Face_List(std::initializer_list<uint16_t> corners, const std::string& children = "") {
    std::string data = U16((uint16_t)(corners.size() / 3));
    int k = 0;
    for (uint16_t c : corners) {
        data += U16(c);
        if (++k % 3 == 0) data += U16(0);
    }
    return Chunk(W3DS_FACE_LIST, data + children);
}
std::string Object(const std::string& name, const std::string& body) {
    return Chunk(W3DS_OBJECT, Name(name) + body);
}
std::string Tri_Mesh(const std::string& name, const std::string& body) {
    return Object(name, Chunk(W3DS_TRI_MESH, body));
}
const std::string triangle = Vertex_List({0, 0, 0, 1, 0, 0, 0, 1, 0});
std::string Camera_Object(const std::string& name) {
    return Object(name, Chunk(W3DS_CAMERA, Zeros(32)));
}
std::string Position_Keys(std::initializer_list<float> frame_xyz) {
    std::string data = Track_Header((uint32_t)(frame_xyz.size() / 4));
    const float* v = frame_xyz.begin();
    for (size_t i = 0; i < frame_xyz.size(); i += 4)
        data += Key_Header((uint32_t)v[i]) + Floats({v[i + 1], v[i + 2], v[i + 3]});
    return Chunk(W3DS_POSITION_KEYS, data);
}
std::string Node(uint16_t kind, const std::string& name, const std::string& keys) {
    std::string body = Chunk(W3DS_NODE_ID, U16(1));
    if (!name.empty()) body += Chunk(W3DS_NODE_NAME, Name(name) + U16(0) + U16(0) + U16(0xFFFF));
    return Chunk(kind, body + keys);
}
std::string Keyframer(const std::string& body) {
    return Chunk(W3DS_KEYFRAMER, body);
}

bool Finite_Pose(const Matrix& m) {
    for (float v : m.m)
        if (!std::isfinite(v)) return false;
    return true;
}

struct Malformed {
    const char* name;
    std::string bytes;
    std::function<void(const Model*)> check; // null: the load must fail
};

// A written box with one field changed by the writer's helpers for broken files.
std::string Broken_Box(uint16_t id, int offset, uint16_t value, uint32_t length = 0) {
    W3ds_Scene scene;
    scene.meshes = {W3ds_Box("b", "m")};
    scene.materials = {{"m", ""}};
    std::string bytes = W3ds_Write_Scene(scene);
    long at = W3ds_Find_Chunk(bytes, id);
    EXPECT_GE(at, 0);
    if (at < 0) return bytes;
    if (length) W3ds_Set_Length(bytes, (size_t)at, length);
    if (offset) W3ds_Set_U16(bytes, (size_t)at + offset, value);
    return bytes;
}

TEST(Malformed, Table) {
    std::string deep;
    for (int i = 0; i < 100000; i++) deep += U16(W3DS_EDITOR) + U32(6 * (100000 - i));
    const std::string material = Material_Chunk("m");

    const Malformed cases[] = {
        {"zero length", Main(Chunk_Length(W3DS_EDITOR, 0, "") + material), nullptr},
        {"length under the header", Main(Chunk_Length(W3DS_EDITOR, 3, Zeros(20))), nullptr},
        {"length 0xFFFFFFFF", Chunk_Length(W3DS_MAIN, 0xFFFFFFFF, material), nullptr},
        // Fewer bytes than a header at the end of a container end its walk; the same at
        // the end of the data is a cut file.
        {"1 byte left in a container",
         Main(Chunk(W3DS_MATERIAL, Chunk(W3DS_MATERIAL_NAME, Name("a")) + "\x06") +
              Material_Chunk("b")),
         [](const Model* m) {
             ASSERT_EQ(m->nMaterials, 2);
             EXPECT_STREQ(m->pMaterials[1].szName, "b");
         }},
        {"5 bytes left in the last container",
         Main(material + Chunk(W3DS_EDITOR, U16(0x4190) + "\x06" + Zeros(2))),
         [](const Model* m) { EXPECT_EQ(m->nMaterials, 1); }},
        {"header cut by the end of the data",
         Chunk_Length(W3DS_MAIN, (uint32_t)(6 + material.size() + 6),
                      material + U16(0x4190) + "\x06"),
         nullptr},
        {"bytes after the last top-level chunk", Main(material) + U16(0x4190), nullptr},
        {"unknown kinds and BoxMap skipped",
         Main(Chunk(0x1234, Zeros(7)) + Chunk(0x4190, Zeros(9)) + material),
         [](const Model* m) { EXPECT_EQ(m->nMaterials, 1); }},
        {"unknown top-level chunk past the end",
         Main("") + Chunk_Length(0x1234, 1000, Zeros(10)),
         [](const Model* m) { EXPECT_EQ(m->nMaterials, 0); }},
        // No 3DS file: what it holds must not load as a model without meshes.
        {"empty file", "", nullptr},
        {"text", "Object_Num = 1;\nObject[0].Name = \"Torch\";\n", nullptr},
        {"unknown first chunk", Chunk_Length(0x1234, 1000, Zeros(10)), nullptr},
        {"first chunk no file opens with", Chunk(W3DS_EDITOR, material), nullptr},
        // The parent ends inside a child without a handler: the walk resumes at the
        // parent's end, inside the child.
        {"child past its parent",
         Main(Chunk_Length(W3DS_MATERIAL, 6 + 6 + 4, Chunk_Length(0x4190, 50, Zeros(4))) +
              Chunk(W3DS_MATERIAL_NAME, Name("m"))),
         [](const Model* m) { EXPECT_EQ(m->nMaterials, 1); }},
        // A child that overruns its parent reads only up to the parent's end.
        {"vertex list past its parent",
         Editor(Object("o", Chunk_Length(W3DS_TRI_MESH, 6 + 8,
                                         Chunk_Length(W3DS_VERTEX_LIST, 44, triangle.substr(6))))),
         nullptr},
        {"nesting 100000 deep", Main(deep), nullptr},
        {"count beyond the chunk", Editor(Tri_Mesh("o", Chunk(W3DS_VERTEX_LIST, U16(65535)))),
         nullptr},
        {"written box with a corner past its vertices", Broken_Box(W3DS_FACE_LIST, 8, 8),
         nullptr},
        {"written box with a short vertex list", Broken_Box(W3DS_VERTEX_LIST, 0, 0, 20), nullptr},
        {"written box with a face material index past its faces",
         Broken_Box(W3DS_FACE_MATERIAL, 6 + 2 + 2, 500),
         [](const Model* m) {
             EXPECT_EQ(m->pMeshes[0].pFaces[0].nMaterial, -1);
             EXPECT_EQ(m->pMeshes[0].pFaces[1].nMaterial, 0);
         }},
        {"face corner past the vertices", Editor(Tri_Mesh("o", triangle + Face_List({0, 1, 3}))),
         nullptr},
        {"face list before the vertex list", Editor(Tri_Mesh("o", Face_List({0, 1, 2}) + triangle)),
         nullptr},
        {"face material and mapping indices past their counts",
         Editor(
             Material_Chunk("m") +
             Tri_Mesh("o", triangle +
                               Chunk(W3DS_MAPPING_LIST, U16(4) + Floats({1, 2, 3, 4, 5, 6, 7, 8})) +
                               Face_List({0, 1, 2}, Chunk(W3DS_FACE_MATERIAL,
                                                          Name("m") + U16(2) + U16(7) + U16(0))))),
         [](const Model* m) {
             ASSERT_EQ(m->nMeshes, 1);
             EXPECT_EQ(m->pMeshes[0].pFaces[0].nMaterial, 0);
             EXPECT_EQ(m->pMeshes[0].pVertices[2].fU, 5);
         }},
        {"two materials of one name: faces take the first",
         Editor(Material_Chunk("m") + Material_Chunk("m") +
                Tri_Mesh("o", triangle + Face_List({0, 1, 2}, Chunk(W3DS_FACE_MATERIAL,
                                                                    Name("m") + U16(1) + U16(0))))),
         [](const Model* m) {
             ASSERT_EQ(m->nMaterials, 2);
             EXPECT_EQ(m->pMeshes[0].pFaces[0].nMaterial, 0);
         }},
        {"face material named before its material is read",
         Editor(Tri_Mesh("o", triangle + Face_List({0, 1, 2}, Chunk(W3DS_FACE_MATERIAL,
                                                                    Name("m") + U16(1) + U16(0)))) +
                Material_Chunk("m")),
         [](const Model* m) {
             ASSERT_EQ(m->nMaterials, 1);
             EXPECT_EQ(m->pMeshes[0].pFaces[0].nMaterial, -1);
         }},
        {"mesh parts before any mesh",
         Editor(triangle + Chunk(W3DS_SMOOTHING, "") + Face_List({0, 1, 2}) +
                Chunk(W3DS_MATRIX, Zeros(48)) + Tri_Mesh("o", "")),
         [](const Model* m) {
             ASSERT_EQ(m->nMeshes, 1);
             EXPECT_EQ(m->pMeshes[0].nVertices, 0);
             EXPECT_EQ(m->pMeshes[0].nFaces, 0);
         }},
        {"second vertex list after the faces",
         Editor(Tri_Mesh("o", triangle + Face_List({0, 1, 2}) +
                                  Vertex_List({5, 5, 5, 6, 5, 5, 5, 6, 5, 7, 7, 7}))),
         [](const Model* m) {
             const Mesh& mesh = m->pMeshes[0];
             ASSERT_EQ(mesh.nVertices, 4);
             EXPECT_EQ(mesh.pFaces[0].pVertex[1], &mesh.pVertices[2]);
             EXPECT_EQ(mesh.pFaces[0].pVertex[1]->fX, 5);
         }},
        // Lists that fit the array already there are written over it; what a mapping list
        // gave the earlier list is gone, as with a new array.
        {"third, shorter vertex list after the faces",
         Editor(Tri_Mesh("o", triangle + Face_List({0, 1, 2}) +
                                  Vertex_List({5, 5, 5, 6, 5, 5, 5, 6, 5, 7, 7, 7}) +
                                  Chunk(W3DS_MAPPING_LIST, U16(3) + Floats({1, 2, 3, 4, 5, 6})) +
                                  Vertex_List({9, 9, 9, 8, 8, 8, 7, 7, 7}))),
         [](const Model* m) {
             const Mesh& mesh = m->pMeshes[0];
             ASSERT_EQ(mesh.nVertices, 3);
             EXPECT_EQ(mesh.pFaces[0].pVertex[0], &mesh.pVertices[0]);
             EXPECT_EQ(mesh.pFaces[0].pVertex[1], &mesh.pVertices[2]);
             EXPECT_EQ(mesh.pFaces[0].pVertex[1]->fX, 7);
             EXPECT_EQ(mesh.pVertices[0].fU, 0);
         }},
        {"third vertex list longer than the two before",
         Editor(Tri_Mesh("o", triangle + Face_List({0, 1, 2}) +
                                  Vertex_List({5, 5, 5, 6, 5, 5, 5, 6, 5, 7, 7, 7}) +
                                  Vertex_List({1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4, 5, 5, 5, 6, 6,
                                               6, 7, 7, 7, 8, 8, 8}))),
         [](const Model* m) {
             const Mesh& mesh = m->pMeshes[0];
             ASSERT_EQ(mesh.nVertices, 8);
             EXPECT_EQ(mesh.pFaces[0].pVertex[2], &mesh.pVertices[1]);
             EXPECT_EQ(mesh.pFaces[0].pVertex[1]->fX, 3);
         }},
        {"second vertex list too short for the faces",
         Editor(Tri_Mesh("o", triangle + Face_List({0, 1, 2}) + Vertex_List({1, 1, 1}))), nullptr},
        {"second face list replaces the first",
         Editor(Tri_Mesh("o", triangle + Face_List({0, 1, 2, 2, 1, 0}) + Face_List({1, 2, 0}))),
         [](const Model* m) { EXPECT_EQ(m->pMeshes[0].nFaces, 1); }},
        {"name cut off before 63 characters", Main(Chunk(W3DS_MATERIAL_NAME, "abc")), nullptr},
        {"name of 63 characters without its zero",
         Main(Chunk(W3DS_MATERIAL, Chunk(W3DS_MATERIAL_NAME, std::string(70, 'x')))),
         [](const Model* m) {
             EXPECT_EQ(std::string(m->pMaterials[0].szName), std::string(63, 'x'));
         }},
        {"name of 70 characters",
         Editor(Object(std::string(70, 'a'), Chunk(W3DS_LIGHT, Zeros(12)))),
         [](const Model*
                m) { EXPECT_EQ(std::string(m->pLights[0].szName), std::string(63, 'a')); }},
        {"colours not a number or out of range",
         Editor(Object("L", Chunk(W3DS_LIGHT, Zeros(12) + Chunk(W3DS_RGB_FLOAT,
                                                                Floats({NAN, 1e30f, -1e30f}))))),
         [](const Model* m) {
             EXPECT_EQ(m->pLights[0].nRed, 0);
             EXPECT_EQ(m->pLights[0].nGreen, INT32_MAX);
             EXPECT_EQ(m->pLights[0].nBlue, INT32_MIN);
         }},
        {"key flags 0xFFFF announce five floats",
         Main(Chunk(W3DS_EDITOR, Camera_Object("c")) +
              Keyframer(Node(W3DS_CAMERA_NODE, "c",
                             Chunk(W3DS_POSITION_KEYS,
                                   Track_Header(2) + Key_Header(65536 + 7, 0xFFFF) +
                                       Floats({1, 2, 3}) + Key_Header(9) + Floats({4, 5, 6}))))),
         [](const Model* m) {
             const Track& t = m->pCameras[0].Position;
             ASSERT_EQ(t.nKeys, 2);
             EXPECT_EQ(t.pKeys[0].fFrame, 7);
             EXPECT_EQ(t.pKeys[0].fValue[1], 1);
             EXPECT_EQ(t.pKeys[1].fValue[3], 5);
         }},
        {"key count beyond the chunk",
         Main(Keyframer(Chunk(W3DS_POSITION_KEYS, Track_Header(60000)))), nullptr},
        {"keys outside any node",
         Main(Chunk(W3DS_EDITOR, Camera_Object("c")) + Keyframer(Position_Keys({0, 1, 2, 3}))),
         [](const Model* m) { EXPECT_EQ(m->pCameras[0].Position.nKeys, 0); }},
        // The object node binds mesh 1; a camera node with no name keeps that binding,
        // which must not reach camera 1 (there is none) nor the mesh.
        {"camera node without a name after an object node",
         Main(Chunk(W3DS_EDITOR, Tri_Mesh("a", "") + Tri_Mesh("b", "") + Camera_Object("c")) +
              Keyframer(Node(W3DS_OBJECT_NODE, "b", "") +
                        Node(W3DS_CAMERA_NODE, "", Position_Keys({0, 1, 2, 3})))),
         [](const Model* m) {
             EXPECT_EQ(m->pMeshes[1].nPosKeys, 0);
             EXPECT_EQ(m->pCameras[0].Position.nKeys, 0);
         }},
        // After an object node the mode stays "named object": a point light node named
        // like a camera binds the camera, whose keys must not go to a mesh.
        {"point light node named like a camera after an object node",
         Main(Chunk(W3DS_EDITOR, Tri_Mesh("a", "") + Camera_Object("c")) +
              Keyframer(Node(W3DS_OBJECT_NODE, "a", "") +
                        Node(W3DS_LIGHT_NODE, "c", Position_Keys({0, 1, 2, 3})))),
         [](const Model* m) {
             EXPECT_EQ(m->pMeshes[0].nPosKeys, 0);
             EXPECT_EQ(m->pCameras[0].Position.nKeys, 0);
         }},
        // After a camera node the mode is the camera's: the same node then moves it.
        {"point light node named like a camera after a camera node",
         Main(Chunk(W3DS_EDITOR, Camera_Object("c")) +
              Keyframer(Node(W3DS_CAMERA_NODE, "c", "") +
                        Node(W3DS_LIGHT_NODE, "c", Position_Keys({0, 1, 2, 3})))),
         [](const Model* m) { EXPECT_EQ(m->pCameras[0].Position.nKeys, 1); }},
        {"two position tracks in one node",
         Main(Chunk(W3DS_EDITOR, Tri_Mesh("a", "") + Camera_Object("c")) +
              Keyframer(
                  Node(W3DS_OBJECT_NODE, "a",
                       Position_Keys({0, 1, 2, 3}) + Position_Keys({0, 4, 5, 6, 10, 7, 8, 9})) +
                  Node(W3DS_CAMERA_NODE, "c",
                       Position_Keys({0, 1, 2, 3}) + Position_Keys({5, 4, 5, 6})))),
         [](const Model* m) {
             ASSERT_EQ(m->pMeshes[0].nPosKeys, 2);
             EXPECT_EQ(m->pMeshes[0].pPosX[1], 7);
             ASSERT_EQ(m->pCameras[0].Position.nKeys, 1);
             EXPECT_EQ(m->pCameras[0].Position.pKeys[0].fFrame, 5);
         }},
        {"node named after nothing",
         Main(Chunk(W3DS_EDITOR, Tri_Mesh("a", "")) +
              Keyframer(Node(W3DS_OBJECT_NODE, "zz", Position_Keys({0, 1, 2, 3})))),
         [](const Model* m) {
             EXPECT_EQ(m->pMeshes[0].nPosKeys, 0);
             EXPECT_EQ(m->pMeshes[0].nNode, 0);
         }},
        // Length 5 followed by bytes that read as a header 5 bytes on: walking from there
        // would load the material after it.
        {"length 5 over a readable header",
         Main(Chunk_Length(0x1234, 5, std::string("\x77\x06", 2) + Zeros(3)) + material),
         nullptr},
        // The parent ends 4 bytes into the frame numbers; the 6 bytes from there read as
        // a header, so only the read up to the parent's end tells the cut.
        {"frames past their parent",
         Main(Chunk_Length(W3DS_KEYFRAMER, 6 + 6 + 4, Chunk(W3DS_FRAMES, U32(0) + U32(0x00067777))) +
              U16(0)),
         nullptr},
        {"second corner past the vertices", Editor(Tri_Mesh("o", triangle + Face_List({0, 3, 1}))),
         nullptr},
        {"second vertex list one short of the third corner",
         Editor(Tri_Mesh("o", triangle + Face_List({0, 1, 2}) + Vertex_List({1, 1, 1, 2, 2, 2}))),
         nullptr},
        {"face material naming the face just past the last",
         Editor(Material_Chunk("m") +
                Tri_Mesh("o", triangle + Face_List({0, 1, 2}, Chunk(W3DS_FACE_MATERIAL,
                                                                    Name("m") + U16(1) + U16(1))))),
         [](const Model* m) { EXPECT_EQ(m->pMeshes[0].pFaces[0].nMaterial, -1); }},
        // Four bytes a face, counted by the face list the smoothing list belongs to.
        {"smoothing list of four bytes a face",
         Editor(Tri_Mesh("o", triangle + Face_List({0, 1, 2}, Chunk(W3DS_SMOOTHING, Zeros(4))))),
         [](const Model* m) { EXPECT_EQ(m->pMeshes[0].nFaces, 1); }},
        {"smoothing list short of its faces",
         Editor(Tri_Mesh("o", triangle + Face_List({0, 1, 2}, Chunk(W3DS_SMOOTHING, Zeros(3))))),
         nullptr},
        // A unit normal (the short edge keeps the cross product in range), but the distance
        // of a plane this far out is past the float range.
        {"plane distance past the float range",
         Editor(Tri_Mesh("o", Vertex_List({3e38f, 0, 3e38f, 3e38f, 1e-20f, 3e38f, 3e38f + 1e32f, 0,
                                           3e38f - 1e32f}) +
                                  Face_List({0, 1, 2}))),
         [](const Model* m) {
             const Face& f = m->pMeshes[0].pFaces[0];
             EXPECT_TRUE(std::isfinite(f.fD));
             EXPECT_EQ(f.fNX, 0);
             for (int i = 0; i < 3; i++)
                 EXPECT_TRUE(std::isfinite(m->pMeshes[0].pVertices[i].fNX)) << i;
         }},
        // 8421505 times 255 rounds to 2^31, the first value past the int range.
        {"colour at the edge of the int range",
         Editor(Object("L", Chunk(W3DS_LIGHT, Zeros(12) + Chunk(W3DS_RGB_FLOAT,
                                                                Floats({8421505, 8421504, 0}))))),
         [](const Model* m) {
             EXPECT_EQ(m->pLights[0].nRed, INT32_MAX);
             EXPECT_EQ(m->pLights[0].nGreen, 2147483520);
         }},
        // The key count is 16 bits: 256 keys need its high byte.
        {"track of 256 keys",
         Main(Chunk(W3DS_EDITOR, Tri_Mesh("a", "")) +
              Keyframer(Node(W3DS_OBJECT_NODE, "a", [] {
                  std::string keys = Track_Header(256);
                  for (int i = 0; i < 256; i++)
                      keys += Key_Header((uint32_t)i) + Floats({(float)i, 0, 0});
                  return Chunk(W3DS_POSITION_KEYS, keys);
              }()))),
         [](const Model* m) {
             ASSERT_EQ(m->pMeshes[0].nPosKeys, 256);
             EXPECT_EQ(m->pMeshes[0].pPosX[255], 255);
         }},
    };
    for (const Malformed& c : cases) {
        SCOPED_TRACE(c.name);
        Model_Ptr model = Load_Bytes(c.bytes);
        if (!c.check) {
            EXPECT_FALSE(model);
        } else {
            EXPECT_TRUE(model);
            if (model) c.check(model.get());
        }
    }
}

// Tracks whose keys are dropped are still read key by key: a key one byte short fails.
TEST(Malformed, DroppedTracksReadEveryKey) {
    const struct {
        uint16_t id;
        int floats;
    } tracks[] = {{W3DS_SCALE_KEYS, 3}, {0xB025, 3}, {W3DS_FOV_KEYS, 1}, {W3DS_ROLL_KEYS, 1}};
    for (const auto& t : tracks) {
        SCOPED_TRACE(t.id);
        // Zeros throughout, so that a key header read out of step asks for no more floats.
        const std::string keys = Track_Header(2) + Key_Header(0) + Zeros(4 * t.floats) +
                                 Key_Header(0) + Zeros(4 * t.floats);
        EXPECT_TRUE(Load_Bytes(Main(Keyframer(Chunk(t.id, keys)))));
        EXPECT_FALSE(Load_Bytes(Main(Keyframer(Chunk(t.id, keys.substr(0, keys.size() - 1))))));
    }
}

// Containers nest up to the walker's depth, the top-level walk included; one more fails.
TEST(Malformed, NestingUpToTheDepthLimit) {
    auto nested = [](int containers) {
        std::string bytes = Chunk(W3DS_MATERIAL_NAME, Name("m"));
        for (int i = 1; i < containers; i++) bytes = Chunk(W3DS_EDITOR, bytes);
        return Main(bytes);
    };
    Model_Ptr deepest = Load_Bytes(nested(CHUNK_MAX_DEPTH - 1));
    ASSERT_TRUE(deepest);
    EXPECT_EQ(deepest->nMaterials, 1);
    EXPECT_FALSE(Load_Bytes(nested(CHUNK_MAX_DEPTH)));
}

// A colour chunk colours the light named like the last object or material name read,
// among the lights read so far.
TEST(Malformed, ColourFindsItsLightByTheLastName) {
    const std::string lamp = Object("Lamp", Chunk(W3DS_LIGHT, Zeros(12)));
    const std::string coloured_material =
        Chunk(W3DS_MATERIAL, Chunk(W3DS_MATERIAL_NAME, Name("Lamp")) +
                                 Chunk(W3DS_DIFFUSE, Chunk(W3DS_RGB_FLOAT, Floats({1, 1, 1}))));
    Model_Ptr after = Load_Bytes(Editor(lamp + coloured_material));
    ASSERT_TRUE(after);
    EXPECT_EQ(after->pLights[0].nRed, 255);
    Model_Ptr before = Load_Bytes(Editor(coloured_material + lamp));
    ASSERT_TRUE(before);
    EXPECT_EQ(before->pLights[0].nRed, 0);
}

void Expect_Level_Pose(const Matrix& m, float fx, float fy, float fz) {
    ASSERT_TRUE(Finite_Pose(m));
    EXPECT_NEAR(m.m[8], fx, 1e-6f);
    EXPECT_NEAR(m.m[9], fy, 1e-6f);
    EXPECT_NEAR(m.m[10], fz, 1e-6f);
    // Rows orthonormal.
    for (int a = 0; a < 3; a++)
        for (int b = 0; b < 3; b++)
            EXPECT_NEAR(m.m[a * 4] * m.m[b * 4] + m.m[a * 4 + 1] * m.m[b * 4 + 1] +
                            m.m[a * 4 + 2] * m.m[b * 4 + 2],
                        a == b ? 1 : 0, 1e-6f);
}

// A camera without keys, or whose target is its position, looks along +z; one looking
// straight up keeps right = (-1, 0, 0).
TEST(Malformed, DegenerateCamerasGetFinitePoses) {
    Model_Ptr keyless = Load_Bytes(Editor(Camera_Object("c")));
    ASSERT_TRUE(keyless);
    const Matrix& k = keyless->pCameras[0].mPose;
    Expect_Level_Pose(k, 0, 0, 1);
    EXPECT_EQ(k.m[0], -1);
    EXPECT_EQ(k.m[5], -1);
    EXPECT_EQ(k.m[12] + k.m[13] + k.m[14], 0);

    auto with_target = [](float tx, float ty, float tz) {
        return Main(Chunk(W3DS_EDITOR, Camera_Object("c")) +
                    Keyframer(Node(W3DS_CAMERA_NODE, "c", Position_Keys({0, 1, 2, 3})) +
                              Node(W3DS_TARGET_NODE, "c", Position_Keys({0, tx, ty, tz}))));
    };
    Model_Ptr same = Load_Bytes(with_target(1, 2, 3));
    ASSERT_TRUE(same);
    Expect_Level_Pose(same->pCameras[0].mPose, 0, 0, 1);
    EXPECT_EQ(same->pCameras[0].mPose.m[13], 3);

    Model_Ptr up = Load_Bytes(with_target(1, 2, 30)); // file z is the model's y
    ASSERT_TRUE(up);
    const Matrix& u = up->pCameras[0].mPose;
    Expect_Level_Pose(u, 0, 1, 0);
    EXPECT_EQ(u.m[0], -1);

    // A target so far away that the squared distance overflows still gives a pose.
    Model_Ptr far = Load_Bytes(with_target(1e30f, 2, 3));
    ASSERT_TRUE(far);
    const Matrix& f = far->pCameras[0].mPose;
    ASSERT_TRUE(Finite_Pose(f));
    for (int a = 0; a < 3; a++)
        EXPECT_NEAR(f.m[a * 4] * f.m[a * 4] + f.m[a * 4 + 1] * f.m[a * 4 + 1] +
                        f.m[a * 4 + 2] * f.m[a * 4 + 2],
                    1, 1e-6f)
            << a;
}

// A face of no area has the zero plane and leaves its neighbours' normals as they are
// without it.
TEST(Malformed, ZeroAreaFaceKeepsNormalsFinite) {
    const std::string vertices = Vertex_List({0, 0, 0, 1, 0, 0, 0, 1, 0, 2, 0, 0});
    Model_Ptr plain = Load_Bytes(Editor(Tri_Mesh("o", vertices + Face_List({0, 1, 2}))));
    Model_Ptr flat = Load_Bytes(Editor(Tri_Mesh("o", vertices + Face_List({0, 1, 2, 0, 1, 3}))));
    ASSERT_TRUE(plain && flat);
    const Face& degenerate = flat->pMeshes[0].pFaces[1];
    EXPECT_EQ(degenerate.fNX, 0);
    EXPECT_EQ(degenerate.fNY, 0);
    EXPECT_EQ(degenerate.fNZ, 0);
    EXPECT_EQ(degenerate.fD, 0);
    for (int i = 0; i < 3; i++) {
        EXPECT_EQ(flat->pMeshes[0].pVertices[i].fNY, plain->pMeshes[0].pVertices[i].fNY);
        EXPECT_FALSE(std::isnan(flat->pMeshes[0].pVertices[i].fNX));
    }
    EXPECT_EQ(flat->pMeshes[0].pVertices[3].fNY, 0);
}

// Everything a model holds, as text.
std::string Describe(const Model* m) {
    std::ostringstream o;
    o << m->nFrameStart << " " << m->nFrameEnd << "\n";
    for (int i = 0; i < m->nMaterials; i++) o << "material " << m->pMaterials[i].szName << "\n";
    for (int i = 0; i < m->nMeshes; i++) {
        const Mesh& s = m->pMeshes[i];
        o << "mesh " << s.szName << " " << s.nNode << " " << s.nParent << "\n";
        for (int v = 0; v < s.nVertices; v++) {
            const Vertex& x = s.pVertices[v];
            o << x.fX << " " << x.fY << " " << x.fZ << " " << x.fU << " " << x.fV << " " << x.fNX
              << " " << x.fNY << " " << x.fNZ << "\n";
        }
        for (int f = 0; f < s.nFaces; f++) {
            const Face& x = s.pFaces[f];
            o << x.nMaterial << " " << x.pVertex[0] - s.pVertices << " "
              << x.pVertex[1] - s.pVertices << " " << x.pVertex[2] - s.pVertices << "\n";
        }
        for (float v : s.mMatrix.m) o << v << " ";
        for (int k = 0; k < s.nPosKeys; k++) o << s.pPosFrame[k] << " " << s.pPosX[k] << " ";
        for (int k = 0; k < s.nRotKeys; k++) o << s.pRotFrame[k] << " " << s.pRotX[k] << " ";
        o << "\n";
    }
    for (int i = 0; i < m->nLights; i++) {
        const Model_Light& l = m->pLights[i];
        o << "light " << l.szName << " " << l.fX << " " << l.nRed << " " << l.nGreen << " "
          << l.nBlue << "\n";
    }
    for (int i = 0; i < m->nCameras; i++) {
        const Camera& c = m->pCameras[i];
        o << "camera " << c.szName;
        for (const Track* t : {&c.Position, &c.Target}) {
            o << " track " << t->nKeys << " " << t->bLoop << " " << t->bRepeat;
            for (int k = 0; k < t->nKeys; k++)
                o << " " << t->pKeys[k].fFrame << " " << t->pKeys[k].fValue[1];
        }
        for (float v : c.mPose.m) o << " " << v;
        o << "\n";
    }
    return o.str();
}

// B holds chunks that act on whatever loader state they find: mesh parts, a smoothing
// list and colours before anything they belong to, keys before any node.
std::string Sensitive_File() {
    return Main(
        Chunk(W3DS_EDITOR, Chunk(0x1200, Chunk(W3DS_RGB_FLOAT, Floats({1, 1, 1}))) + triangle +
                               Chunk(W3DS_SMOOTHING, "") + Face_List({0, 1, 2}) +
                               Chunk(W3DS_MATRIX, Floats({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12})) +
                               Object("Lamp", Chunk(W3DS_LIGHT, Zeros(12))) + Camera_Object("c") +
                               Tri_Mesh("m", "")) +
        Keyframer(Position_Keys({0, 1, 2, 3}) +
                  Chunk(W3DS_ROTATION_KEYS, Track_Header(1) + Key_Header(0) + Zeros(16)) +
                  Node(W3DS_LIGHT_NODE, "x", Position_Keys({0, 1, 2, 3}))));
}

// A leaves a bound camera node, a current mesh with many faces and the name "Lamp".
std::string State_Leaving_File() {
    W3ds_Scene s;
    s.meshes = {W3ds_Box("Lamp", "m")};
    W3ds_Camera c;
    c.name = "c";
    s.cameras = {c};
    s.bKeyframer = true;
    W3ds_Node mesh_node;
    mesh_node.name = "Lamp";
    mesh_node.position = {W3ds_Key()};
    W3ds_Node node;
    node.kind = W3DS_NODE_TARGET;
    node.name = "c";
    node.position = {W3ds_Key()};
    s.nodes = {mesh_node, node};
    return W3ds_Write_Scene(s);
}

TEST(Malformed, LoadsLeaveNoTrace) {
    Model_Ptr fresh = Load_Bytes(Sensitive_File());
    ASSERT_TRUE(fresh);
    const std::string expected = Describe(fresh.get());
    EXPECT_EQ(fresh->pCameras[0].Position.nKeys, 0);
    EXPECT_EQ(fresh->pLights[0].nRed, 0);
    fresh.reset();

    const std::string a = State_Leaving_File();
    ASSERT_TRUE(Load_Bytes(a));
    Model_Ptr again = Load_Bytes(Sensitive_File());
    ASSERT_TRUE(again);
    EXPECT_EQ(Describe(again.get()), expected);

    // A load that fails in its filling pass (a corner past the vertices), left mid-mesh.
    EXPECT_FALSE(Load_Bytes(a + Editor(Tri_Mesh("x", triangle + Face_List({0, 1, 9})))));
    Model_Ptr after_failure = Load_Bytes(Sensitive_File());
    ASSERT_TRUE(after_failure);
    EXPECT_EQ(Describe(after_failure.get()), expected);
    EXPECT_EQ(pLoadModel, nullptr);
    EXPECT_EQ(pCurMesh, nullptr);
}

} // namespace
