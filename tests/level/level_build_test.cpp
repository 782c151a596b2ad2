#include "models/model_load.h"
#include "tests/level/level_fixture.h"
#include "world/level_build.h"
#include "world/lighting.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace {

struct Level : ::testing::Test {
    Test_Dir dir;
    Maze* maze = nullptr;
    Model* world = nullptr;
    void SetUp() override {
        ASSERT_TRUE(Tiles_Write("."));
        Write_Object_Models();
    }
    void TearDown() override {
        Level_Free_World(world);
        Maze_Free(maze);
    }
    // Loads the maze and builds it; the world may be null.
    void Build(const Maze_File& file) {
        maze = Load_Maze(file);
        ASSERT_NE(maze, nullptr);
        world = Level_Build(maze);
    }
};

// Every tile written as the same scene.
void Write_All_Tiles(const W3ds_Scene& scene) {
    for (int t = 0; t < 16; t++) Object_Model_Save(Tile_File_Name(t), scene);
}

Level_Vector World_Of(const Mesh& mesh, int v) {
    return Level_Transform_Point(&mesh.pVertices[v], &mesh.mMatrix);
}

TEST_F(Level, CellMeshesAreTileCopiesInCellOrder) {
    Build(Level_Maze({"..#", "..."}));
    ASSERT_NE(world, nullptr);
    EXPECT_EQ(world->nMeshes, 6);
    EXPECT_EQ(world->nLights, 0);
    EXPECT_EQ(world->nCameras, 0);
    EXPECT_EQ(world->nFrameStart, 0);
    EXPECT_EQ(world->nFrameEnd, 0);
    EXPECT_EQ(world->nObjects, 0);
    // The solid cell is empty.
    const Mesh& solid = world->pMeshes[2];
    EXPECT_EQ(solid.nVertices, 0);
    EXPECT_EQ(solid.nFaces, 0);
    EXPECT_EQ(solid.pVertices, nullptr);
    EXPECT_EQ(solid.pFaces, nullptr);
    for (int i : {0, 1, 3, 4, 5}) {
        SCOPED_TRACE(i);
        const Mesh& m = world->pMeshes[i];
        const int mask = Level_Wall_Mask(&maze->pSectors[i]);
        Model* tile = Model_Load_Memory(Tile_Bytes(mask).data(), Tile_Bytes(mask).size());
        ASSERT_NE(tile, nullptr);
        EXPECT_EQ(m.szName, nullptr);
        ASSERT_EQ(m.nVertices, tile->pMeshes[0].nVertices);
        ASSERT_EQ(m.nFaces, tile->pMeshes[0].nFaces);
        for (int f = 0; f < m.nFaces; f++) {
            for (int k = 0; k < 3; k++) {
                // Corners point into the copy, at the same vertex.
                EXPECT_EQ(m.pFaces[f].pVertex[k] - m.pVertices,
                          tile->pMeshes[0].pFaces[f].pVertex[k] - tile->pMeshes[0].pVertices);
            }
            EXPECT_EQ(m.pFaces[f].fNX, tile->pMeshes[0].pFaces[f].fNX);
            EXPECT_EQ(m.pFaces[f].fD, tile->pMeshes[0].pFaces[f].fD);
        }
        EXPECT_EQ(m.pVertices[3].fU, tile->pMeshes[0].pVertices[3].fU);
        Model_Free(tile);
    }
    // The tiles live only while a build runs.
    for (Model* t : Tiles) EXPECT_EQ(t, nullptr);
}

TEST_F(Level, WallMaskPicksTheTileFile) {
    // Cell 4 is open only to the east: walls north, south and west.
    Object_Model_Save("Tiles/0x0d.3ds", Object_Model_Exit());
    Build(Level_Maze({"###", "#..", "###"}));
    ASSERT_NE(world, nullptr);
    EXPECT_EQ(Level_Wall_Mask(&maze->pSectors[4]), 13);
    EXPECT_EQ(Level_Wall_Mask(&maze->pSectors[5]), 7);
    EXPECT_EQ(Level_Wall_Mask(&maze->pSectors[0]), 15);
    // Cell 4's mesh is the plate written as tile d: 8 vertices, 12 faces.
    EXPECT_EQ(world->pMeshes[4].nVertices, 8);
    EXPECT_EQ(world->pMeshes[4].nFaces, 12);
    EXPECT_EQ(world->pMeshes[5].nVertices, 20);
}

TEST_F(Level, ACellOpenOnEverySideGetsTileZero) {
    // The middle of a room: no wall at all, floor and ceiling only.
    Build(Level_Maze({"#####", "#...#", "#...#", "#...#", "#####"}));
    ASSERT_NE(world, nullptr);
    ASSERT_EQ(Level_Wall_Mask(&maze->pSectors[12]), 0);
    Model* tile = Model_Load_Memory(Tile_Bytes(0).data(), Tile_Bytes(0).size());
    ASSERT_NE(tile, nullptr);
    ASSERT_GT(tile->pMeshes[0].nFaces, 0);
    EXPECT_EQ(world->pMeshes[12].nVertices, tile->pMeshes[0].nVertices);
    EXPECT_EQ(world->pMeshes[12].nFaces, tile->pMeshes[0].nFaces);
    // Placed in its own cell, as every other.
    EXPECT_EQ(world->pMeshes[12].mMatrix.m[12], world->pMeshes[11].mMatrix.m[12] + 100.0f);
    Model_Free(tile);
}

TEST_F(Level, TileWallsStandOnTheEdgesOfTheirBits) {
    // Every tile placed in cell (0, 0): its walls are the mask's edges, and every face is
    // seen from the cell's centre at eye height.
    for (int mask = 0; mask < 16; mask++) {
        SCOPED_TRACE(mask);
        const std::string bytes = Tile_Bytes(mask);
        Model* tile = Model_Load_Memory(bytes.data(), bytes.size());
        ASSERT_NE(tile, nullptr);
        Mesh& m = tile->pMeshes[0];
        Matrix_Identity(&m.mMatrix);
        Matrix_Translate(&m.mMatrix, 0, 0, 0);
        Matrix_Rotate_X(&m.mMatrix, 3.14159265f);
        std::set<int> walls;
        int floors = 0, ceilings = 0;
        for (int f = 0; f < m.nFaces; f++) {
            Level_Vector p[3];
            for (int k = 0; k < 3; k++) {
                const Vertex* v = m.pFaces[f].pVertex[k];
                p[k] = World_Of(m, (int)(v - m.pVertices));
            }
            auto all = [&](auto test) { return test(p[0]) && test(p[1]) && test(p[2]); };
            auto near = [](float a, float b) { return std::fabs(a - b) < 1e-3f; };
            const char* name = tile->pMaterials[m.pFaces[f].nMaterial].szName;
            if (all([&](Level_Vector q) { return near(q.fY, 0); })) {
                floors++;
                EXPECT_STREQ(name, "Floor");
            } else if (all([&](Level_Vector q) { return near(q.fY, -100); })) {
                ceilings++;
                EXPECT_STREQ(name, "Ceiling");
            } else {
                EXPECT_STREQ(name, "Wall");
                // North is towards lower rows (smaller z), east towards higher columns.
                if (all([&](Level_Vector q) { return near(q.fZ, -50); }))
                    walls.insert(EDGE_NORTH);
                else if (all([&](Level_Vector q) { return near(q.fX, 50); }))
                    walls.insert(EDGE_EAST);
                else if (all([&](Level_Vector q) { return near(q.fZ, 50); }))
                    walls.insert(EDGE_SOUTH);
                else if (all([&](Level_Vector q) { return near(q.fX, -50); }))
                    walls.insert(EDGE_WEST);
                else
                    ADD_FAILURE() << "face " << f << " on no edge";
            }
            // The renderer draws a face when the eye is at most 0.5 in front of its plane;
            // the eye at the centre (0, -50, 0) is (0, 50, 0) in the tile's own axes.
            const Face& face = m.pFaces[f];
            EXPECT_LT(face.fNY * 50.0f + face.fD, -1.0f) << "face " << f;
        }
        EXPECT_EQ(floors, 2);
        EXPECT_EQ(ceilings, 2);
        std::set<int> expected;
        for (int k = 0; k < 4; k++)
            if (mask & (1 << k)) expected.insert(k);
        EXPECT_EQ(walls, expected);
        EXPECT_EQ(m.nFaces, 4 + 2 * (int)expected.size());
        Model_Free(tile);
    }
}

TEST_F(Level, PlacementTurnsTilesUprightInTheirCell) {
    // A tile with a vertex at (10, 20, 30) in model axes: file (10, 30, 20).
    W3ds_Scene scene = Tile_Scene(0);
    scene.meshes[0].vertices[0] = 10;
    scene.meshes[0].vertices[1] = 30;
    scene.meshes[0].vertices[2] = 20;
    Write_All_Tiles(scene);
    Build(Level_Maze({"....", "....", "....", "...."}));
    ASSERT_NE(world, nullptr);
    const Mesh& m = world->pMeshes[3 * 4 + 2];
    EXPECT_EQ(m.pVertices[0].fX, 10);
    EXPECT_EQ(m.pVertices[0].fY, 20);
    EXPECT_EQ(m.pVertices[0].fZ, 30);
    // Exactly there: the half turn leaves no trace of a rounded sine, so the corners that
    // neighbouring cells share are the same floats in both.
    const Level_Vector p = World_Of(m, 0);
    EXPECT_EQ(p.fX, 210);
    EXPECT_EQ(p.fY, -20);
    EXPECT_EQ(p.fZ, 270);
    EXPECT_EQ(m.mMatrix.m[12], 200);
    EXPECT_EQ(m.mMatrix.m[14], 300);
}

TEST_F(Level, FaceMaterialsComeFromTheLettersOfTheirTileMaterial) {
    // One tile for every cell, one quad of each material, and a face that lists none.
    W3ds_Scene scene;
    scene.materials = {{"wall", ""}, {"CEILING", ""}, {"Stone", ""}};
    W3ds_Mesh mesh;
    mesh.name = "T";
    mesh.vertices = {0, 0, 0, 10, 0, 0, 10, 10, 0, 0, 10, 0};
    mesh.faces = {0, 1, 2, 0, 2, 3, 0, 1, 3, 1, 2, 3};
    mesh.groups = {{"wall", {0}}, {"CEILING", {1}}, {"Stone", {2}}};
    scene.meshes.push_back(mesh);
    Write_All_Tiles(scene);
    Maze_File f = Level_Maze({"....."});
    f.Materials = {"Rock", "Moss", "Brick", "ROCK", "Sand"};
    // Cells: floor, wall, ceiling letters.
    f.Floor = "aBz?e";
    f.Wall = "cCde\xe9";
    f.Ceiling = "dDa.b";
    Build(f);
    ASSERT_NE(world, nullptr);
    ASSERT_EQ(world->nMaterials, 5);
    EXPECT_STREQ(world->pMaterials[3].szName, "ROCK");
    EXPECT_EQ(world->pMaterials[3].pTexture, nullptr);
    EXPECT_EQ(world->pMaterials[3].nType, 0);
    struct Case {
        int cell, wall, ceiling, floor;
    };
    const Case cases[] = {
        {0, 2, 0, 0}, // 'c', 'd' (named like material 0), 'a'
        {1, 2, 0, 1}, // 'C', 'D', 'B'
        {2, 0, 0, 0}, // 'd' gives 0, 'a', 'z' selects no material
        {3, 4, 0, 0}, // 'e', '.' and '?' are no letters
        {4, 0, 1, 4}, // a byte outside ASCII, 'b', 'e'
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cell);
        const Mesh& m = world->pMeshes[c.cell];
        ASSERT_EQ(m.nFaces, 4);
        EXPECT_EQ(m.pFaces[0].nMaterial, c.wall);
        EXPECT_EQ(m.pFaces[1].nMaterial, c.ceiling);
        EXPECT_EQ(m.pFaces[2].nMaterial, c.floor);
        EXPECT_EQ(m.pFaces[3].nMaterial, c.floor); // no material of its tile
    }
}

TEST_F(Level, FindMaterialIgnoresCaseAndTakesTheFirst) {
    Model model = {};
    Material materials[3] = {{(char*)"Rock", nullptr, nullptr, 0},
                             {(char*)"Moss", nullptr, nullptr, 0},
                             {(char*)"rock", nullptr, nullptr, 0}};
    model.nMaterials = 3;
    model.pMaterials = materials;
    EXPECT_EQ(Level_Find_Material("ROCK", &model), 0);
    EXPECT_EQ(Level_Find_Material("moss", &model), 1);
    EXPECT_EQ(Level_Find_Material("Mos", &model), -1);
}

TEST_F(Level, ObjectLettersPlaceIndependentObjects) {
    Objects_Ini_Write({Ini_Entry("Gold", {"Objects\\Gold.3ds"}),
                       Ini_Entry("Door", {"Objects\\Door0.3ds", "Objects\\Door1.3ds"})});
    // 'a' is "Door", 'b' and 'B' "Gold"; digits and '.' place nothing; cell 2 is solid.
    Build(Level_Maze({"..#..", "....."},
                     "bBa.1"
                     "bbbbb",
                     {"Door", "Gold"}));
    ASSERT_NE(world, nullptr);
    ASSERT_NE(maze->pCellObject, nullptr);
    const int expected[] = {0, 1, 2, -1, -1, 3, 4, 5, 6, 7};
    for (int i = 0; i < 10; i++) EXPECT_EQ(maze->pCellObject[i], expected[i]) << i;
    ASSERT_EQ(world->nObjects, 8);
    std::set<const Model*> models;
    for (int k = 0; k < 8; k++) {
        const Object& o = world->pObjects[k];
        SCOPED_TRACE(k);
        EXPECT_STREQ(o.Name, k == 2 ? "Door" : "Gold");
        const int cell = k < 3 ? k : k + 2;
        EXPECT_EQ(o.nCell, cell);
        EXPECT_EQ(o.nColumn, cell % 5);
        EXPECT_EQ(o.nRow, cell / 5);
        models.insert(o.pShownModel);
        models.insert(o.pModels[0]);
        // Placed like a tile of its cell.
        const Matrix& m = o.pShownModel->pMeshes[0].mMatrix;
        EXPECT_EQ(m.m[12], 100.0f * (cell % 5));
        EXPECT_EQ(m.m[14], 100.0f * (cell / 5));
        EXPECT_FLOAT_EQ(m.m[5], -1.0f);
    }
    EXPECT_EQ(models.size(), 16u);
    // An object in the solid cell 2 stands there.
    EXPECT_EQ(world->pObjects[2].nCell, 2);
}

TEST_F(Level, ObjectMaterialsJoinTheWorldTable) {
    W3ds_Scene torch = Object_Model_Torch();
    torch.materials.push_back({"GOLD", ""});
    torch.materials.push_back({"Flame", ""});
    torch.meshes[0].groups = {
        {"Wood", {0, 1, 2, 3}}, {"GOLD", {4, 5}}, {"Flame", {6, 7}}, {"Wood", {8, 9, 10, 11}}};
    Object_Model_Save("Objects/Torch.3ds", torch);
    Objects_Ini_Write(
        {Ini_Entry("Gold", {"Objects\\Gold.3ds"}), Ini_Entry("Torch", {"Objects\\Torch.3ds"})});
    Maze_File f = Level_Maze({"..."}, "ab.", {"Gold", "Torch"});
    f.Materials = {"Rock", "wood"};
    Build(f);
    ASSERT_NE(world, nullptr);
    // Gold is new; the torch reuses "wood" and "Gold" and adds "Flame".
    ASSERT_EQ(world->nMaterials, 4);
    EXPECT_STREQ(world->pMaterials[2].szName, "Gold");
    EXPECT_STREQ(world->pMaterials[3].szName, "Flame");
    const Mesh& gold = world->pObjects[0].pShownModel->pMeshes[0];
    for (int f = 0; f < gold.nFaces; f++) EXPECT_EQ(gold.pFaces[f].nMaterial, 2);
    const Mesh& t = world->pObjects[1].pShownModel->pMeshes[0];
    const int faces[] = {1, 1, 1, 1, 2, 2, 3, 3, 1, 1, 1, 1};
    for (int f = 0; f < 12; f++) EXPECT_EQ(t.pFaces[f].nMaterial, faces[f]) << f;
    // The other models keep their own indices.
    EXPECT_EQ(world->pObjects[1].pModels[0]->pMeshes[0].pFaces[4].nMaterial, 1);
}

TEST_F(Level, LightsOfTheShownModelBecomeParticleSystems) {
    Test_Emitters emitters({{1, 200, 100, 50}});
    Object_Model_Save("Objects/Torch3.3ds", Three_Light_Torch());
    Objects_Ini_Write({Ini_Entry("Torch", {"Objects\\Torch3.3ds"}, "Torch"),
                       Ini_Entry("Dark", {"Objects\\Torch3.3ds"}, "None"),
                       Ini_Entry("Lamp", {"Objects\\Torch3.3ds"}, "Teleport")});
    // Cell 1 (column 1, row 0): the lit torch; cell 4: one without a kind; cell 5: a kind
    // that has no template.
    Build(Level_Maze({"...", "..."}, ".a..bc", {"Torch", "Dark", "Lamp"}));
    ASSERT_NE(world, nullptr);
    ASSERT_EQ(nLiveSystems, 3);
    const Object& torch = world->pObjects[0];
    EXPECT_EQ(torch.nParticleSystem, 2);
    const Model_Light* lights = torch.pShownModel->pLights;
    for (int h = 0; h < 3; h++) {
        SCOPED_TRACE(h);
        const Particle_System& s = pLiveSystems[h];
        // Moved to the light's place in the cell, the light's z not mirrored.
        EXPECT_FLOAT_EQ(s.mPlacement.m[12], 100 + lights[h].fX);
        EXPECT_FLOAT_EQ(s.mPlacement.m[13], -lights[h].fY);
        EXPECT_FLOAT_EQ(s.mPlacement.m[14], lights[h].fZ);
        EXPECT_FLOAT_EQ(s.mPlacement.m[5], -1.0f);
        EXPECT_EQ(s.fGravity[0], 0.0f);
        EXPECT_EQ(s.fGravity[1], 0.5f);
        EXPECT_EQ(s.fGravity[2], 0.0f);
    }
    EXPECT_EQ(lights[1].fZ, 20.0f);
    EXPECT_EQ(world->pObjects[1].nParticleSystem, -1);
    // The failed creations keep the failure's handle.
    EXPECT_EQ(world->pObjects[2].nParticleSystem, -1);
}

TEST_F(Level, FailedBuildTakesBackItsParticleSystems) {
    Test_Emitters emitters({{1, 200, 100, 50}});
    Object_Model_Save("Objects/Torch3.3ds", Three_Light_Torch());
    Objects_Ini_Write({Ini_Entry("Torch", {"Objects\\Torch3.3ds"}, "Torch")});
    Matrix m;
    Matrix_Identity(&m);
    ASSERT_EQ(Particles_Create_System(1, &m, 0, 0, 0), 0); // someone else's
    maze = Load_Maze(Level_Maze({"..."}, "aaB", {"Torch"}));
    ASSERT_NE(maze, nullptr);
    EXPECT_EQ(Level_Build(maze), nullptr);
    EXPECT_EQ(nLiveSystems, 1);
    EXPECT_EQ(pLiveSystems[0].Id, 0);
}

TEST_F(Level, FreeingAWorldTakesBackItsParticleSystems) {
    Test_Emitters emitters({{1, 200, 100, 50}});
    Object_Model_Save("Objects/Torch3.3ds", Three_Light_Torch());
    Objects_Ini_Write({Ini_Entry("Torch", {"Objects\\Torch3.3ds"}, "Torch")});
    Matrix m;
    Matrix_Identity(&m);
    ASSERT_EQ(Particles_Create_System(1, &m, 0, 0, 0), 0); // someone else's, made first
    maze = Load_Maze(Level_Maze({"..."}, "a.a", {"Torch"}));
    ASSERT_NE(maze, nullptr);
    for (int build = 0; build < 3; build++) {
        SCOPED_TRACE(build);
        world = Level_Build(maze);
        ASSERT_NE(world, nullptr);
        EXPECT_EQ(nLiveSystems, 7);
        EXPECT_EQ(world->pObjects[1].nParticleSystem, 6);
        Level_Free_World(world);
        world = nullptr;
        ASSERT_EQ(nLiveSystems, 1);
        EXPECT_EQ(pLiveSystems[0].Id, 0);
    }
}

TEST_F(Level, BrokenLevelsBuildNothing) {
    Objects_Ini_Write(
        {Ini_Entry("Gold", {"Objects\\Gold.3ds"}), Ini_Entry("Broken", {"Objects\\Missing.3ds"})});
    struct Case {
        const char* what;
        std::string objects;
        std::vector<std::string> kinds;
    };
    const Case cases[] = {
        {"kind not in Objects.ini", "a..", {"Lamp"}},
        {"object that does not load", "ab.", {"Gold", "Broken"}},
        {"letter past the kinds", "a.b", {"Gold"}},
        {"byte outside ASCII", "a.\xc3", {"Gold"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Maze* m = Load_Maze(Level_Maze({"..."}, c.objects, c.kinds));
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(Level_Build(m), nullptr);
        EXPECT_EQ(m->pCellObject, nullptr);
        Maze_Free(m);
    }
    // A missing tile, and a maze whose open cells have no material.
    remove("Tiles/0x0a.3ds");
    EXPECT_EQ(Level_Load_Tiles(), 0);
    for (Model* t : Tiles) EXPECT_EQ(t, nullptr);
    Maze* m = Load_Maze(Level_Maze({"#.#"}));
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(Level_Build(m), nullptr);
    Maze_Free(m);
    ASSERT_TRUE(Tiles_Write("."));
    Maze_File none = Level_Maze({"#.#"});
    none.Materials = {};
    m = Load_Maze(none);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(Level_Build(m), nullptr);
    Maze_Free(m);
}

// A tile that loads but has no mesh cannot give its cells a floor, walls or ceiling.
TEST_F(Level, ATileWithoutAMeshFailsTheBuild) {
    W3ds_Scene empty;
    empty.materials.push_back({"Wall", ""});
    Object_Model_Save(Tile_File_Name(5), empty); // the middle of an east-west corridor
    Model* tile = Model_Load(Tile_File_Name(5).c_str());
    ASSERT_NE(tile, nullptr);
    EXPECT_EQ(tile->nMeshes, 0);
    Model_Free(tile);
    Build(Level_Maze({"..."}));
    EXPECT_EQ(world, nullptr);
    // The maze without that tile still builds.
    Maze_Free(maze);
    Build(Level_Maze({"..", ".."}));
    EXPECT_NE(world, nullptr);
}

} // namespace
