// A scene written by our writer and read back: axes, corner order, matrix rows,
// materials by face, normals, keyframer data and camera poses.
#include "images/texture.h"
#include "models/chunks3ds.h"
#include "models/model_load.h"

#include "tests/3ds/load_support.h"
#include "tests/support/test_dir.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

W3ds_Key Key(uint32_t frame, float a, float b, float c, float d = 0) {
    return W3ds_Make_Key(frame, a, b, c, d);
}

W3ds_Scene Sample_Scene() {
    W3ds_Scene s;
    s.materials = {{"Floor", "floor.atx"}, {"Wall", ""}};

    W3ds_Mesh box = W3ds_Box("box", "Floor");
    box.groups[0].faces = {0, 1, 2, 3, 4, 5};
    box.groups.push_back({"Wall", {6, 7, 8, 9, 10, 11}});
    box.bSmoothing = true;
    s.meshes.push_back(box);

    W3ds_Mesh quad;
    quad.name = "quad";
    quad.vertices = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    quad.mapping = {0.5f, 0.25f, 1, 0, 0, 1, 0.75f, 0.125f};
    quad.faces = {0, 1, 2, 2, 3, 0};
    quad.groups = {{"Wall", {1}}, {"Nothing", {0}}};
    quad.bMatrix = true;
    for (int i = 0; i < 12; i++) quad.matrix[i] = (float)(i + 1);
    s.meshes.push_back(quad);

    W3ds_Light lamp;
    lamp.name = "Lamp";
    lamp.position[0] = 1, lamp.position[1] = 2, lamp.position[2] = 3;
    lamp.bColour = true;
    lamp.colour[0] = 1.0f, lamp.colour[1] = 0.5f, lamp.colour[2] = 0.0f;
    lamp.bSpot = true;
    W3ds_Light dark;
    dark.name = "Dark";
    s.lights = {lamp, dark};

    W3ds_Camera cam;
    cam.name = "cam";
    s.cameras = {cam};

    s.bKeyframer = true;
    s.frameStart = 0;
    s.frameEnd = 100;
    W3ds_Node ambient;
    ambient.kind = W3DS_NODE_AMBIENT;
    ambient.name = "$AMBIENT$";
    W3ds_Node object;
    object.kind = W3DS_NODE_OBJECT;
    object.name = "box";
    object.id = 1;
    object.position = {Key(0, 1, 2, 3), Key(65536 + 20, 4, 5, 6)};
    object.position[1].flags = 0x001F; // five TCB floats that must be skipped
    object.rotation = {Key(0, 0.5f, 7, 8, 9)};
    object.scale = {Key(0, 1, 1, 1)};
    // The camera stands at file (1, 2, 3) and looks along file +y, then at frame 50
    // from file (5, 2, 3) along file +x.
    W3ds_Node camera;
    camera.kind = W3DS_NODE_CAMERA;
    camera.name = "cam";
    camera.id = 2;
    camera.position = {Key(0, 1, 2, 3), Key(50, 5, 2, 3), Key(100, 1, 2, 3)};
    camera.roll = {Key(0, 0, 0, 0)};
    W3ds_Node target;
    target.kind = W3DS_NODE_TARGET;
    target.name = "cam";
    target.id = 3;
    target.position = {Key(0, 1, 12, 3), Key(50, 15, 2, 3), Key(100, 1, 12, 3)};
    s.nodes = {ambient, object, camera, target};
    return s;
}

void Expect_Row(const Matrix& m, int row, float a, float b, float c, float d) {
    EXPECT_NEAR(m.m[row * 4 + 0], a, 1e-5f) << "row " << row;
    EXPECT_NEAR(m.m[row * 4 + 1], b, 1e-5f) << "row " << row;
    EXPECT_NEAR(m.m[row * 4 + 2], c, 1e-5f) << "row " << row;
    EXPECT_NEAR(m.m[row * 4 + 3], d, 1e-5f) << "row " << row;
}

TEST(ModelRead, WrittenSceneReadBack) {
    Test_Dir dir;
    ASSERT_TRUE(W3ds_Save("Scene.3ds", W3ds_Write_Scene(Sample_Scene())));
    Model_Ptr model(Model_Load("scene.3DS")); // found without regard to case
    ASSERT_TRUE(model);
    ASSERT_EQ(model->nMaterials, 2);
    ASSERT_EQ(model->nMeshes, 2);
    ASSERT_EQ(model->nLights, 2);
    ASSERT_EQ(model->nCameras, 1);
    EXPECT_EQ(model->nFrameStart, 0);
    EXPECT_EQ(model->nFrameEnd, 100);
    EXPECT_STREQ(model->pMaterials[0].szName, "Floor");
    EXPECT_STREQ(model->pMaterials[1].szName, "Wall");
    EXPECT_EQ(model->pMaterials[0].pTexture, nullptr);
    EXPECT_EQ(model->pMaterials[0].nType, 0);

    // Positions (file x, file z, file y); corners first, third, second.
    const Mesh& quad = model->pMeshes[1];
    EXPECT_STREQ(quad.szName, "quad");
    ASSERT_EQ(quad.nVertices, 4);
    ASSERT_EQ(quad.nFaces, 2);
    const Vertex* v = quad.pVertices;
    EXPECT_EQ(v[0].fX, 1);
    EXPECT_EQ(v[0].fY, 3);
    EXPECT_EQ(v[0].fZ, 2);
    EXPECT_EQ(v[3].fX, 10);
    EXPECT_EQ(v[3].fY, 12);
    EXPECT_EQ(v[3].fZ, 11);
    const Vertex* corners[2][3] = {{&v[0], &v[2], &v[1]}, {&v[2], &v[0], &v[3]}};
    for (int f = 0; f < 2; f++)
        for (int k = 0; k < 3; k++) EXPECT_EQ(quad.pFaces[f].pVertex[k], corners[f][k]);
    EXPECT_EQ(v[0].fU, 0.5f);
    EXPECT_EQ(v[0].fV, 0.25f);
    EXPECT_EQ(v[3].fU, 0.75f);
    EXPECT_EQ(v[3].fV, 0.125f);
    // Material by face; a name no material has gives -1.
    EXPECT_EQ(quad.pFaces[0].nMaterial, -1);
    EXPECT_EQ(quad.pFaces[1].nMaterial, 1);
    // Matrix rows in file order, second and third values exchanged.
    Expect_Row(quad.mMatrix, 0, 1, 3, 2, 0);
    Expect_Row(quad.mMatrix, 1, 4, 6, 5, 0);
    Expect_Row(quad.mMatrix, 2, 7, 9, 8, 0);
    Expect_Row(quad.mMatrix, 3, 10, 12, 11, 1);

    const Mesh& box = model->pMeshes[0];
    ASSERT_EQ(box.nFaces, 12);
    for (int f = 0; f < 12; f++) EXPECT_EQ(box.pFaces[f].nMaterial, f < 6 ? 0 : 1) << f;
    for (float m : box.mMatrix.m) EXPECT_EQ(m, 0.0f); // no Matrix chunk
    // Planes of a box written counter-clockwise from outside face inward: unit normals
    // along one axis, the centre at distance 1 on the positive side.
    for (int f = 0; f < 12; f++) {
        const Face& face = box.pFaces[f];
        EXPECT_NEAR(std::fabs(face.fNX) + std::fabs(face.fNY) + std::fabs(face.fNZ), 1, 1e-6f);
        EXPECT_NEAR(face.fD, 1, 1e-6f) << f;
        for (int k = 0; k < 3; k++) {
            const Vertex* c = face.pVertex[k];
            EXPECT_NEAR(face.fNX * c->fX + face.fNY * c->fY + face.fNZ * c->fZ + face.fD, 0, 1e-6f);
        }
    }
    // Every corner of the box: the unit sum of the planes of the triangles at it, which
    // points to the centre.
    for (int i = 0; i < 8; i++) {
        const Vertex& c = box.pVertices[i];
        float sx = 0, sy = 0, sz = 0;
        for (int f = 0; f < 12; f++)
            for (int k = 0; k < 3; k++)
                if (box.pFaces[f].pVertex[k] == &c) {
                    sx += box.pFaces[f].fNX;
                    sy += box.pFaces[f].fNY;
                    sz += box.pFaces[f].fNZ;
                }
        float l = std::sqrt(sx * sx + sy * sy + sz * sz);
        EXPECT_NEAR(c.fNX, sx / l, 1e-6f);
        EXPECT_NEAR(c.fNY, sy / l, 1e-6f);
        EXPECT_NEAR(c.fNZ, sz / l, 1e-6f);
        EXPECT_LT(c.fNX * c.fX + c.fNY * c.fY + c.fNZ * c.fZ, 0);
    }

    // Lights: position exchanged, colour truncated, none without a colour chunk.
    const Model_Light& lamp = model->pLights[0];
    EXPECT_STREQ(lamp.szName, "Lamp");
    EXPECT_EQ(lamp.fX, 1);
    EXPECT_EQ(lamp.fY, 3);
    EXPECT_EQ(lamp.fZ, 2);
    EXPECT_EQ(lamp.nRed, 255);
    EXPECT_EQ(lamp.nGreen, 127);
    EXPECT_EQ(lamp.nBlue, 0);
    EXPECT_EQ(lamp.nParticle, 0);
    EXPECT_STREQ(model->pLights[1].szName, "Dark");
    EXPECT_EQ(model->pLights[1].nRed + model->pLights[1].nGreen + model->pLights[1].nBlue, 0);

    // The object node: node ids, keys with y and z exchanged, frames modulo 65536.
    EXPECT_EQ(box.nNode, 1);
    EXPECT_EQ(box.nParent, 65535);
    ASSERT_EQ(box.nPosKeys, 2);
    EXPECT_EQ(box.pPosFrame[1], 20);
    EXPECT_EQ(box.pPosX[1], 4);
    EXPECT_EQ(box.pPosY[1], 6);
    EXPECT_EQ(box.pPosZ[1], 5);
    ASSERT_EQ(box.nRotKeys, 1);
    EXPECT_EQ(box.pRotAngle[0], 0.5f);
    EXPECT_EQ(box.pRotX[0], 7);
    EXPECT_EQ(box.pRotY[0], 9);
    EXPECT_EQ(box.pRotZ[0], 8);
    EXPECT_EQ(quad.nNode, 0);
    EXPECT_EQ(quad.nPosKeys, 0);
    EXPECT_EQ(quad.pPosX, nullptr);

    // The camera: both tracks closed, its pose at frame 0 along +z of the model.
    Camera& cam = model->pCameras[0];
    EXPECT_STREQ(cam.szName, "cam");
    ASSERT_EQ(cam.Position.nKeys, 3);
    ASSERT_EQ(cam.Target.nKeys, 3);
    EXPECT_EQ(cam.Position.bLoop, 1);
    EXPECT_EQ(cam.Target.bRepeat, 1);
    EXPECT_EQ(cam.Target.pKeys[0].fValue[2], 3); // file z
    EXPECT_EQ(cam.Target.pKeys[0].fValue[3], 12);
    Expect_Row(cam.mPose, 0, -1, 0, 0, 0);
    Expect_Row(cam.mPose, 1, 0, -1, 0, 0);
    Expect_Row(cam.mPose, 2, 0, 0, 1, 0);
    Expect_Row(cam.mPose, 3, 1, 3, 2, 1);
    // At frame 50 both tracks pass their middle keys: looking along +x from (5, 3, 2).
    Camera_Set_Frame(&cam, 50);
    Expect_Row(cam.mPose, 0, 0, 0, 1, 0);
    Expect_Row(cam.mPose, 1, 0, -1, 0, 0);
    Expect_Row(cam.mPose, 2, 1, 0, 0, 0);
    Expect_Row(cam.mPose, 3, 5, 3, 2, 1);
    // Frame 100 wraps to frame 0.
    Camera_Set_Frame(&cam, 100);
    Expect_Row(cam.mPose, 2, 0, 0, 1, 0);
    Expect_Row(cam.mPose, 3, 1, 3, 2, 1);
    // Between keys: the position row follows the track and the rows stay orthonormal.
    Camera_Set_Frame(&cam, 25);
    float px, py, pz;
    Track_Evaluate(&cam.Position, 25, &px, &py, &pz);
    Expect_Row(cam.mPose, 3, px, py, pz, 1);
    const float* m = cam.mPose.m;
    for (int a = 0; a < 3; a++)
        for (int b = 0; b < 3; b++) {
            float dot =
                m[a * 4] * m[b * 4] + m[a * 4 + 1] * m[b * 4 + 1] + m[a * 4 + 2] * m[b * 4 + 2];
            EXPECT_NEAR(dot, a == b ? 1 : 0, 1e-5f) << a << " " << b;
        }
    EXPECT_NEAR(m[1], 0, 1e-6f); // right stays level
}

// A mesh matrix from the first keys: looking from the position key at the rotation
// key's axis taken as a point, a plain translation without rotation keys, the identity
// without position keys.
TEST(ModelRead, MeshLooksFromItsFirstPositionKeyAtItsFirstAxis) {
    float pos_x[] = {1, 9}, pos_y[] = {2, 9}, pos_z[] = {3, 9};
    float rot_x[] = {1, 0}, rot_y[] = {2, 0}, rot_z[] = {13, 0};
    Mesh mesh{};
    mesh.nPosKeys = 2;
    mesh.pPosX = pos_x, mesh.pPosY = pos_y, mesh.pPosZ = pos_z;
    mesh.nRotKeys = 2;
    mesh.pRotX = rot_x, mesh.pRotY = rot_y, mesh.pRotZ = rot_z;
    Model_Mesh_Look_At(&mesh);
    Expect_Row(mesh.mMatrix, 0, -1, 0, 0, 0);
    Expect_Row(mesh.mMatrix, 1, 0, -1, 0, 0);
    Expect_Row(mesh.mMatrix, 2, 0, 0, 1, 0);
    Expect_Row(mesh.mMatrix, 3, 1, 2, 3, 1);
    // Along +x from the same place.
    rot_x[0] = 6, rot_z[0] = 3;
    Model_Mesh_Look_At(&mesh);
    Expect_Row(mesh.mMatrix, 0, 0, 0, 1, 0);
    Expect_Row(mesh.mMatrix, 1, 0, -1, 0, 0);
    Expect_Row(mesh.mMatrix, 2, 1, 0, 0, 0);
    Expect_Row(mesh.mMatrix, 3, 1, 2, 3, 1);

    mesh.pRotX = mesh.pRotY = mesh.pRotZ = nullptr;
    mesh.nRotKeys = 0;
    Model_Mesh_Look_At(&mesh);
    for (int r = 0; r < 3; r++) Expect_Row(mesh.mMatrix, r, r == 0, r == 1, r == 2, 0);
    Expect_Row(mesh.mMatrix, 3, 1, 2, 3, 1);

    mesh.pPosY = nullptr;
    Model_Mesh_Look_At(&mesh);
    for (int r = 0; r < 4; r++) Expect_Row(mesh.mMatrix, r, r == 0, r == 1, r == 2, r == 3);
}

// The vertex normals against the vertex-by-vertex search over every face corner, to the
// bit: split vertices at one position (including -0 against +0), an unused vertex, a
// vertex that is not a number.
TEST(ModelRead, NormalsMatchTheSearchOverAllCorners) {
    W3ds_Mesh mesh = W3ds_Box("box", "m");
    // Split every side's corners: 24 more vertices, the second half of the faces on them.
    std::vector<float> extra;
    for (int f = 6; f < 12; f++)
        for (int k = 0; k < 3; k++) {
            uint16_t c = mesh.faces[f * 3 + k];
            for (int a = 0; a < 3; a++) extra.push_back(mesh.vertices[c * 3 + a]);
            mesh.faces[f * 3 + k] = (uint16_t)(8 + extra.size() / 3 - 1);
        }
    mesh.vertices.insert(mesh.vertices.end(), extra.begin(), extra.end());
    // One position written with zeros of both signs (z and z + 3), on two faces.
    mesh.vertices.insert(mesh.vertices.end(),
                         {0.0f, 5, 0, -0.0f, 5, 1, 0, 6, -0.0f, -0.0f, 5, -0.0f, 1, 5, 0});
    uint16_t z = (uint16_t)(mesh.vertices.size() / 3 - 5);
    mesh.faces.insert(mesh.faces.end(), {z, (uint16_t)(z + 1), (uint16_t)(z + 2)});
    mesh.faces.insert(mesh.faces.end(), {(uint16_t)(z + 3), (uint16_t)(z + 4), (uint16_t)(z + 2)});
    mesh.vertices.insert(mesh.vertices.end(), {9, 9, 9, NAN, 0, 0});
    uint16_t unused = (uint16_t)(mesh.vertices.size() / 3 - 2);
    mesh.faces.insert(mesh.faces.end(), {0, 1, (uint16_t)(unused + 1)});

    W3ds_Scene scene;
    scene.meshes = {mesh};
    Model_Ptr model = Load_Bytes(W3ds_Write_Scene(scene));
    ASSERT_TRUE(model);
    const Mesh& m = model->pMeshes[0];
    for (int i = 0; i < m.nVertices; i++) {
        const Vertex& v = m.pVertices[i];
        float s[3] = {0, 0, 0};
        for (int f = 0; f < m.nFaces; f++)
            for (int k = 0; k < 3; k++) {
                const Vertex* c = m.pFaces[f].pVertex[k];
                if (c->fX == v.fX && c->fY == v.fY && c->fZ == v.fZ) {
                    s[0] += m.pFaces[f].fNX;
                    s[1] += m.pFaces[f].fNY;
                    s[2] += m.pFaces[f].fNZ;
                }
            }
        float l = sqrtf(s[0] * s[0] + s[1] * s[1] + s[2] * s[2]);
        if (l == 0) l = 1;
        EXPECT_EQ(v.fNX, s[0] / l) << i;
        EXPECT_EQ(v.fNY, s[1] / l) << i;
        EXPECT_EQ(v.fNZ, s[2] / l) << i;
    }
    // A split corner shares the normal of the corner it copies.
    const Vertex& a = m.pVertices[m.pFaces[6].pVertex[0] - m.pVertices];
    for (int i = 0; i < 8; i++)
        if (m.pVertices[i].fX == a.fX && m.pVertices[i].fY == a.fY && m.pVertices[i].fZ == a.fZ) {
            EXPECT_EQ(m.pVertices[i].fNX, a.fNX);
        }
    EXPECT_EQ(m.pVertices[z].fNX, m.pVertices[z + 3].fNX);
    EXPECT_EQ(m.pVertices[z].fNY, m.pVertices[z + 3].fNY);
    EXPECT_NE(m.pVertices[z].fNX, 0);
    EXPECT_EQ(m.pVertices[unused].fNX, 0);
    EXPECT_EQ(m.pVertices[unused].fNY, 0);
    EXPECT_EQ(m.pVertices[unused].fNZ, 0);
    // The face with a NaN corner has no plane, so its other corners keep the box's normal.
    const Face& nan_face = m.pFaces[m.nFaces - 1];
    EXPECT_EQ(nan_face.fNX, 0);
    EXPECT_EQ(nan_face.fD, 0);
    for (int i = 0; i < m.nVertices; i++) EXPECT_FALSE(std::isnan(m.pVertices[i].fNX)) << i;
}

// Textures and offset maps attached after loading go with the model (the leak checker
// of the sanitizer build sees anything left).
TEST(ModelRead, FreeReleasesAttachedTextures) {
    Model* model = Load_Bytes(W3ds_Write_Scene(Sample_Scene())).release();
    ASSERT_TRUE(model);
    for (int i = 0; i < model->nMaterials; i++) {
        Material* m = &model->pMaterials[i];
        m->pTexture = Texture_Create();
        ASSERT_TRUE(m->pTexture);
        m->pTexture->nWidth = m->pTexture->nHeight = 8;
        m->pTexture->nLevels = 2;
        ASSERT_TRUE(Texture_Calc_Level_Masks(m->pTexture));
        Texture_Add_Ramp(0x00FF8000, m);
        m->pTexture->nFrames = 1;
        m->pTexture->pFrames = (Texture_Frame*)calloc(1, sizeof(Texture_Frame));
        m->pTexture->pFrames[0].pLevels = (uint16_t**)calloc(2, sizeof(uint16_t*));
        m->pTexture->pFrames[0].pLevels[0] = (uint16_t*)calloc(64, sizeof(uint16_t));
        m->pOffsetMap = (int*)calloc(256 * 256, sizeof(int));
    }
    Model_Free(model);
}

// A model file is measured before a byte of it is read: one larger than any model is
// refused, though it would load (a sparse file of gigabytes took as much memory).
TEST(ModelRead, FileLargerThanAnyModelIsRefused) {
    Test_Dir dir;
    const std::string bytes = W3ds_Write_Scene(Sample_Scene());
    ASSERT_EQ(W3ds_Save_Padded("padded.3ds", bytes, 1 << 20), 1);
    Model_Ptr padded(Model_Load("padded.3ds"));
    ASSERT_TRUE(padded); // the padding is passed over
    EXPECT_EQ(padded->nMeshes, 2);
    ASSERT_EQ(W3ds_Save_Padded("huge.3ds", bytes, uint64_t(MODEL_MAX_BYTES) + 1), 1);
    EXPECT_EQ(Model_Load("huge.3ds"), nullptr);
}

TEST(ModelRead, MissingAndEmptyFiles) {
    Test_Dir dir;
    EXPECT_EQ(Model_Load("none.3ds"), nullptr);
    Model_Free(nullptr);
    Test_Dir::Write("empty.3ds", "");
    EXPECT_EQ(Model_Load("empty.3ds"), nullptr);
}

// A file cut at any byte: never a read past the data, and a load only of the whole
// file.
TEST(ModelRead, TruncatedAtEveryByte) {
    W3ds_Scene scene = Sample_Scene();
    scene.meshes[0] = W3ds_Box("box", "Floor", 1);
    const std::string bytes = W3ds_Write_Scene(scene);
    ASSERT_TRUE(Load_Bytes(bytes));
    for (size_t n = 0; n < bytes.size(); n++) {
        Model_Ptr model = Load_Bytes(W3ds_Truncated(bytes, n));
        EXPECT_FALSE(model) << "cut at " << n << " of " << bytes.size();
    }
}

} // namespace
