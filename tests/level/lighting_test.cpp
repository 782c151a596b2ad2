#include "tests/level/level_fixture.h"
#include "world/level_build.h"
#include "world/lighting.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <vector>

namespace {

// A mesh of loose vertices (positions, normals) with an identity matrix, owning its arrays.
struct Test_Mesh {
    std::vector<Vertex> vertices;
    std::vector<Face> faces;
    Mesh mesh = {};

    explicit Test_Mesh(const std::vector<std::vector<float>>& points) {
        for (const auto& p : points) {
            Vertex v = {};
            v.fX = p[0];
            v.fY = p[1];
            v.fZ = p[2];
            if (p.size() >= 6) {
                v.fNX = p[3];
                v.fNY = p[4];
                v.fNZ = p[5];
            }
            vertices.push_back(v);
        }
        Sync();
        Matrix_Identity(&mesh.mMatrix);
    }
    // A face on three of the vertices with the given plane normal.
    void Add_Face(int a, int b, int c, float nx, float ny, float nz) {
        Face f = {};
        f.fNX = nx;
        f.fNY = ny;
        f.fNZ = nz;
        faces.push_back(f);
        corners.push_back({a, b, c});
        Sync();
    }
    void Sync() {
        mesh.nVertices = (int)vertices.size();
        mesh.pVertices = vertices.empty() ? nullptr : vertices.data();
        mesh.nFaces = (int)faces.size();
        mesh.pFaces = faces.empty() ? nullptr : faces.data();
        for (size_t f = 0; f < faces.size(); f++)
            for (int k = 0; k < 3; k++) faces[f].pVertex[k] = &vertices[corners[f][k]];
    }
    std::vector<std::array<int, 3>> corners;
};

// Sectors 0 .. n-1 whose lists hold the given members.
struct Test_Sectors {
    std::vector<Sector> sectors;
    std::vector<std::vector<Sector*>> lists;

    Test_Sectors(int n, const std::vector<std::vector<int>>& pvs) : sectors(n), lists(n) {
        for (int i = 0; i < n; i++) {
            sectors[i] = {};
            sectors[i].nIndex = i;
        }
        for (int i = 0; i < n && i < (int)pvs.size(); i++) {
            for (int s : pvs[i]) lists[i].push_back(&sectors[s]);
            sectors[i].PVS_Num = (int)lists[i].size();
            sectors[i].PVS = lists[i].empty() ? nullptr : lists[i].data();
        }
    }
};

struct Light {
    float pos[3];
    float colour[3];
    int cell;
};

void Light_Cell(Test_Mesh& m, const std::vector<Light>& lights, const Sector* sector, int ambient,
                bool object = false) {
    std::vector<float> pos, col;
    std::vector<int> cells;
    for (const Light& l : lights) {
        pos.insert(pos.end(), l.pos, l.pos + 3);
        col.insert(col.end(), l.colour, l.colour + 3);
        cells.push_back(l.cell);
    }
    (object ? Level_Light_Object_Mesh : Level_Light_Cell_Mesh)(
        &m.mesh, pos.data(), col.data(), cells.data(), (int)lights.size(), sector, ambient);
}

void Expect_Colour(const Vertex& v, float r, float g, float b, float tolerance = 1e-4f) {
    EXPECT_NEAR(v.fR, r, tolerance);
    EXPECT_NEAR(v.fG, g, tolerance);
    EXPECT_NEAR(v.fB, b, tolerance);
}

TEST(Lighting, AmbientAloneIsClampedTo10To240) {
    struct Case {
        int ambient;
        float r, g, b;
    };
    const Case cases[] = {{0x000000, 10, 10, 10},
                          {0xFFFFFF, 240, 240, 240},
                          {0x102030, 16, 32, 48},
                          {0xFF0509, 240, 10, 10}};
    Test_Sectors s(1, {{0}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ambient);
        Test_Mesh m({{0, 0, 0}, {50, 0, 0}});
        Light_Cell(m, {}, &s.sectors[0], c.ambient);
        for (const Vertex& v : m.vertices) Expect_Colour(v, c.r, c.g, c.b, 0);
    }
}

TEST(Lighting, CellLightFadesLinearlyTo300Units) {
    struct Case {
        float distance;
        double f;
    };
    const Case cases[] = {{0, 1.0}, {150, 0.50000001}, {270, 0.1}, {299, 0.0033333334},
                          {300, 0}, {400, 0}};
    Test_Sectors s(2, {{0, 1}});
    const Light torch = {{0, -50, 0}, {200, 100, 50}, 1};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distance);
        // The vertex is moved there by its mesh matrix: lighting takes world positions.
        Test_Mesh m({{c.distance, 0, 0}});
        Matrix_Translate(&m.mesh.mMatrix, 0, -50, 0);
        Light_Cell(m, {torch}, &s.sectors[0], 0x102030);
        Expect_Colour(m.vertices[0], (float)(16 + c.f * 200), (float)(32 + c.f * 100),
                      (float)(48 + c.f * 50));
    }
}

// A colour past the float range ("inf", "1e39") lights what it reaches to the limit and
// leaves the rest alone; lights of +inf and -inf on one vertex give the upper limit.
TEST(Lighting, ColoursPastTheFloatRangeStayInTheLimits) {
    const float inf = std::numeric_limits<float>::infinity();
    Test_Sectors s(2, {{0, 1}});
    Test_Mesh m({{0, 0, 0}, {400, 0, 0}});
    Light_Cell(m, {{{0, 0, 0}, {inf, -inf, 100}, 1}}, &s.sectors[0], 0x404040);
    Expect_Colour(m.vertices[0], 240, 10, 164, 0);
    Expect_Colour(m.vertices[1], 64, 64, 64, 0);
    Test_Mesh both({{0, 0, 0}});
    Light_Cell(both, {{{0, 0, 0}, {inf, 0, 0}, 1}, {{0, 0, 0}, {-inf, 0, 0}, 1}}, &s.sectors[0],
               0x404040);
    Expect_Colour(both.vertices[0], 240, 64, 64, 0);
}

TEST(Lighting, OnlyLightsOfVisibleCellsCount) {
    // Sector 0 sees cells 0 and 2; the lights stand in cells 1, 2 and 2.
    Test_Sectors s(3, {{0, 2}});
    const std::vector<Light> lights = {
        {{0, 0, 0}, {100, 100, 100}, 1}, {{0, 0, 0}, {30, 0, 0}, 2}, {{0, 0, 0}, {0, 40, 0}, 2}};
    Test_Mesh m({{0, 0, 0}, {150, 0, 0}});
    Light_Cell(m, lights, &s.sectors[0], 0);
    Expect_Colour(m.vertices[0], 30, 40, 10);
    Expect_Colour(m.vertices[1], 15, 20, 10);
    // Cell 1 in the list alone: the near light is the only one.
    Test_Sectors t(3, {{1}});
    Light_Cell(m, lights, &t.sectors[0], 0);
    Expect_Colour(m.vertices[0], 100, 100, 100);
    Expect_Colour(m.vertices[1], 50, 50, 50);
}

TEST(Lighting, ObjectVerticesFaceTheLight) {
    // The light at the origin, vertices 150 units along +x with various normals. The
    // facing term is the cosine times the squared distance, clamped to 1.
    struct Case {
        const char* what;
        float nx, ny, nz;
        float added;
    };
    const Case cases[] = {
        {"normal along the ray", 1, 0, 0, 50}, {"normal against the ray", -1, 0, 0, 0},
        {"normal across the ray", 0, 1, 0, 0}, {"barely along the ray", 0.001f, 1, 0, 50},
        {"zero normal", 0, 0, 0, 0},
    };
    Test_Sectors s(1, {{0}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Test_Mesh m({{150, 0, 0, c.nx, c.ny, c.nz}});
        Light_Cell(m, {{{0, 0, 0}, {100, 100, 100}, 0}}, &s.sectors[0], 0x0A0A0A, true);
        Expect_Colour(m.vertices[0], 10 + c.added, 10 + c.added, 10 + c.added);
    }
    // A vertex at the light gets nothing as an object vertex, everything as a cell vertex.
    Test_Mesh at({{5, 5, 5, 1, 0, 0}});
    Light_Cell(at, {{{5, 5, 5}, {100, 100, 100}, 0}}, &s.sectors[0], 0x0A0A0A, true);
    Expect_Colour(at.vertices[0], 10, 10, 10);
    Light_Cell(at, {{{5, 5, 5}, {100, 100, 100}, 0}}, &s.sectors[0], 0x0A0A0A);
    Expect_Colour(at.vertices[0], 110, 110, 110);
    // The normal turns with the mesh: (0, -1, 0) turned by half a turn about x faces +y.
    Test_Mesh turned({{0, -150, 0, 0, -1, 0}});
    Matrix_Rotate_X(&turned.mesh.mMatrix, 3.14159265f);
    Light_Cell(turned, {{{0, 0, 0}, {100, 100, 100}, 0}}, &s.sectors[0], 0x0A0A0A, true);
    Expect_Colour(turned.vertices[0], 60, 60, 60, 1e-3f);
}

// A world of single-vertex meshes, one per cell of a maze width columns wide.
struct Seam_World {
    std::vector<Test_Mesh> meshes;
    std::vector<Mesh> table;
    Model world = {};
    Maze maze = {};

    Seam_World(int width, const std::vector<std::vector<std::vector<float>>>& cells) {
        meshes.reserve(cells.size());
        for (const auto& points : cells) meshes.emplace_back(points);
        for (Test_Mesh& m : meshes) table.push_back(m.mesh);
        world.nMeshes = (int)table.size();
        world.pMeshes = table.data();
        maze.Width = width;
        maze.Height = ((int)cells.size() + width - 1) / width;
        maze.nSectors = (int)cells.size();
    }
    Vertex& V(int mesh, int v) { return meshes[mesh].vertices[v]; }
};

TEST(Lighting, SeamsAreSmoothedInPlaceInOrder) {
    Seam_World w(2, {{{10, 0, 10}}, {{10, 0, 10}}, {{10, 0, 10}}, {}});
    const float reds[] = {40, 80, 120};
    for (int i = 0; i < 3; i++) w.V(i, 0).fR = reds[i];
    Level_Smooth_Seams(&w.world, &w.maze);
    EXPECT_EQ(w.V(0, 0).fR, 78.75f);
    EXPECT_EQ(w.V(1, 0).fR, 80.625f);
    EXPECT_EQ(w.V(2, 0).fR, 80.625f);
}

TEST(Lighting, SeamsNeedNeighbouringCellsAndCloseVertices) {
    // One row: cells 0 and 2 are two columns apart and share a position; vertices meet
    // only when closer than 5 on every axis.
    Seam_World w(
        3,
        {{{0, 0, 0}, {100, 0, 0}}, {{104.9f, 4.9f, -4.9f}, {-5, 0, 0}}, {{0, 0, 0}, {500, 0, 0}}});
    const float reds[3][2] = {{20, 100}, {60, 200}, {220, 30}};
    for (int i = 0; i < 3; i++)
        for (int v = 0; v < 2; v++) w.V(i, v).fR = reds[i][v];
    Level_Smooth_Seams(&w.world, &w.maze);
    const float expected[3][2] = {{20, 80}, {80, 200}, {220, 30}};
    for (int i = 0; i < 3; i++)
        for (int v = 0; v < 2; v++) EXPECT_EQ(w.V(i, v).fR, expected[i][v]) << i << " " << v;
}

TEST(Lighting, VertexNormalsSumTheTurnedPlanesOfNeighbouringFaces) {
    // Cell 0: a face of plane normal (0, 0, 1) and a lone vertex; cell 1: a face of normal
    // (1, 0, 0) with a corner 1 unit from cell 0's first vertex once placed.
    Seam_World w(2, {{{0, 0, 0}, {10, 0, 0}, {0, 10, 0}, {500, 500, 500}},
                     {{0, 0, 1}, {0, 10, 1}, {0, 0, 11}},
                     {},
                     {}});
    w.meshes[0].Add_Face(0, 1, 2, 0, 0, 1);
    w.meshes[1].Add_Face(0, 1, 2, 1, 0, 0);
    for (int i = 0; i < 2; i++) w.table[i] = w.meshes[i].mesh;
    // Cell 1 turned half about x: its plane normal stays (1, 0, 0).
    Matrix_Rotate_X(&w.table[1].mMatrix, 3.14159265f);
    Level_Vertex_Normals(&w.world, &w.maze);
    const float s = 1.0f / std::sqrt(2.0f);
    // Vertex 0 of cell 0 lies 1 from cell 1's corner 0 (squared 1 < 10).
    EXPECT_NEAR(w.V(0, 0).fNX, s, 1e-6);
    EXPECT_NEAR(w.V(0, 0).fNZ, s, 1e-6);
    EXPECT_NEAR(w.V(0, 1).fNZ, 1, 1e-6);
    // The lone vertex is the corner of no face.
    EXPECT_EQ(w.V(0, 3).fNX, 1.0f);
    EXPECT_EQ(w.V(0, 3).fNY, 0.0f);
    EXPECT_EQ(w.V(0, 3).fNZ, 0.0f);
}

// The levels built with torches: the emitter's light colour on the cell meshes.
struct Lit_Level : ::testing::Test {
    Test_Dir dir;
    Test_Emitters emitters{{{1, 200, 100, 50}}};
    Maze* maze = nullptr;
    Model* world = nullptr;
    void SetUp() override {
        ASSERT_TRUE(Tiles_Write("."));
        Write_Object_Models();
        Objects_Ini_Write({Ini_Entry("Torch", {"Objects\\Torch.3ds"}, "Torch"),
                           Ini_Entry("Dark", {"Objects\\Torch.3ds"}, "None"),
                           Ini_Entry("Lamp", {"Objects\\Torch.3ds"}, "Teleport")});
    }
    void TearDown() override {
        Level_Free_World(world);
        Maze_Free(maze);
    }
    void Build(const std::vector<std::string>& rows, const std::string& objects) {
        Maze_File f = Level_Maze(rows, objects, {"Torch", "Dark", "Lamp"});
        f.Ambient_R = 16;
        f.Ambient_G = 32;
        f.Ambient_B = 48;
        maze = Load_Maze(f);
        ASSERT_NE(maze, nullptr);
        world = Level_Build(maze);
        ASSERT_NE(world, nullptr);
    }
};

TEST_F(Lit_Level, TorchLightsItsCellByDistance) {
    // One cell: the vertices that coincide are lit alike, so smoothing keeps the values.
    Build({"."}, "a");
    const Mesh& m = world->pMeshes[0];
    ASSERT_GT(m.nVertices, 0);
    for (int v = 0; v < m.nVertices; v++) {
        const Level_Vector p = Level_Transform_Point(&m.pVertices[v], &m.mMatrix);
        // The flame stands 70 units above the cell's centre.
        const double d = std::sqrt(p.fX * p.fX + (p.fY + 70) * (p.fY + 70) + p.fZ * p.fZ);
        const double f = (300.0 - d) * 0.0033333334f;
        auto lit = [](double c) { return c > 240 ? 240 : c; };
        Expect_Colour(m.pVertices[v], (float)lit(16 + f * 200), (float)lit(32 + f * 100),
                      (float)lit(48 + f * 50), 1e-3f);
    }
    // The shown model is lit where it stands, with its facing term; the other models
    // where their own matrices put them: without a matrix in the file, all at the origin
    // with no normal, so by the ambient alone.
    const Object& torch = world->pObjects[0];
    const Mesh& shown = torch.pShownModel->pMeshes[0];
    float brightest = 0;
    for (int v = 0; v < shown.nVertices; v++) {
        EXPECT_GE(shown.pVertices[v].fR, 16.0f);
        EXPECT_LE(shown.pVertices[v].fR, 216.0f);
        brightest = std::max(brightest, shown.pVertices[v].fR);
    }
    EXPECT_GT(brightest, 16.0f);
    const Mesh& own = torch.pModels[0]->pMeshes[0];
    for (int v = 0; v < own.nVertices; v++) Expect_Colour(own.pVertices[v], 16, 32, 48, 0);
}

TEST_F(Lit_Level, LightsWithoutATemplateAddNothing) {
    // A kind of no light particle, and one whose Id has no template.
    Build({".."}, "bc");
    for (int i = 0; i < 2; i++)
        for (int v = 0; v < world->pMeshes[i].nVertices; v++)
            Expect_Colour(world->pMeshes[i].pVertices[v], 16, 32, 48, 0);
}

} // namespace
