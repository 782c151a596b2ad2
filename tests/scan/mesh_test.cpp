// Mesh drawing: back faces, clipping against the side planes, the near drop, the
// faces that cannot be drawn.
#include "render/mesh.h"
#include "tests/scan/scan_fixture.h"

#include <cmath>

namespace {

// A mesh of triangles given in camera space (the camera and the mesh matrix are the
// identity unless a test changes them): corners in the given order, each face's plane
// (0, 0, 0, -1) so that it faces the eye.
struct Test_Mesh {
    std::vector<Vertex> vertices;
    std::vector<Face> faces;
    Mesh mesh{};

    void Add(Vertex a, Vertex b, Vertex c, int material = 0) {
        vertices.push_back(a);
        vertices.push_back(b);
        vertices.push_back(c);
        Face f{};
        f.nMaterial = material;
        f.fD = -1;
        faces.push_back(f);
    }
    Mesh* Get() {
        for (size_t i = 0; i < faces.size(); i++)
            for (int k = 0; k < 3; k++) faces[i].pVertex[k] = &vertices[3 * i + size_t(k)];
        mesh.nFaces = int(faces.size());
        mesh.nVertices = int(vertices.size());
        mesh.pFaces = faces.data();
        mesh.pVertices = vertices.data();
        Matrix_Identity(&mesh.mMatrix);
        return &mesh;
    }
};

Vertex P(float x, float y, float z) {
    Vertex v{};
    v.fX = x, v.fY = y, v.fZ = z;
    v.fR = v.fG = v.fB = 200;
    return v;
}

class MeshDraw : public Scan_Fixture {
protected:
    Matrix camera;
    void SetUp() override {
        Scan_Fixture::SetUp();
        Matrix_Identity(&camera);
    }
    void Draw(Test_Mesh& m, int materials = 1) {
        spans.clear();
        Mesh* mesh = m.Get();
        Raster_Draw_Mesh(&mesh->mMatrix, &camera, mesh, &material, materials);
    }
    // Signed distance of a camera-space point to a frustum plane.
    static float D(const Vertex& v, int plane) {
        const Plane& p = Frustum[plane];
        return p.fNX * v.fX + p.fNY * v.fY + p.fNZ * v.fZ + p.fD;
    }
};

// The lower left half of a square in front of the eye, counter-clockwise on screen.
void Add_Front(Test_Mesh& m, float z = 10, int material = 0) {
    m.Add(P(-5, -5, z), P(-5, 5, z), P(5, 5, z), material);
}

TEST_F(MeshDraw, BackFaceThreshold) {
    struct Case {
        float d; // the eye's distance in front of the plane
        bool drawn;
    };
    for (Case c : {Case{0.5f, true}, Case{0.51f, false}, Case{-3, true}, Case{NAN, true}}) {
        Test_Mesh m;
        Add_Front(m);
        m.faces[0].fD = c.d; // the eye is at the origin
        Draw(m);
        EXPECT_EQ(!spans.empty(), c.drawn) << c.d;
    }
}

TEST_F(MeshDraw, CameraAndMeshMatrices) {
    // The same face moved 20 along z by the mesh matrix and seen by a camera moved 20
    // along z looks as with identity matrices.
    Test_Mesh m;
    Add_Front(m);
    Draw(m);
    std::vector<Caught_Span> want = spans;
    ASSERT_FALSE(want.empty());
    Mesh* mesh = m.Get();
    Matrix_Translate(&mesh->mMatrix, 0, 0, 20);
    Matrix_Translate(&camera, 0, 0, 20);
    spans.clear();
    Raster_Draw_Mesh(&mesh->mMatrix, &camera, mesh, &material, 1);
    ASSERT_EQ(spans.size(), want.size());
    for (size_t i = 0; i < spans.size(); i++) {
        EXPECT_EQ(spans[i].y, want[i].y);
        EXPECT_EQ(spans[i].span.nXStart, want[i].span.nXStart);
        EXPECT_EQ(spans[i].span.nXEnd, want[i].span.nXEnd);
    }
}

TEST_F(MeshDraw, EachSidePlaneClips) {
    // A triangle reaching out through one plane: the clipped polygon lies inside it and
    // its spans stay within the screen.
    const float e = 1.6197752f, f = 1.6197752f * (H + 2) / (W + 2);
    struct Case {
        const char* name;
        int plane;
        Vertex a, b, c;
    };
    const Case cases[] = {
        {"right", 0, P(0, -2, 10), P(0, 2, 10), P(3 * e * 10, 0, 10)},
        {"left", 1, P(-3 * e * 10, 0, 10), P(0, 2, 10), P(0, -2, 10)},
        {"top", 2, P(-2, 0, 10), P(2, 0, 10), P(0, -3 * f * 10, 10)},
        {"bottom", 3, P(2, 0, 10), P(-2, 0, 10), P(0, 3 * f * 10, 10)},
    };
    for (const Case& c : cases) {
        Test_Mesh m;
        m.Add(c.a, c.b, c.c);
        Mesh* mesh = m.Get();
        Clip_Polygon out;
        Clip_Triangle(&out, &mesh->pFaces[0], Frustum);
        EXPECT_EQ(out.nVertices, 4) << c.name;
        for (int i = 0; i < out.nVertices; i++)
            for (int p = 0; p < 4; p++) EXPECT_GE(D(out.Vertices[i], p), -1e-4) << c.name;
        Draw(m);
        ASSERT_FALSE(spans.empty()) << c.name;
        int min_x = W, max_x = 0, min_y = H, max_y = 0;
        for (const Caught_Span& s : spans) {
            min_x = std::min(min_x, s.span.nXStart), max_x = std::max(max_x, s.span.nXEnd);
            min_y = std::min(min_y, s.y), max_y = std::max(max_y, s.y);
        }
        // The clipped polygon reaches the edge of the screen it was cut at.
        const int reached[4] = {max_x, min_x, min_y, max_y};
        const int edge[4] = {W, 0, 0, H - 1};
        EXPECT_NEAR(reached[c.plane], edge[c.plane], 1) << c.name;
        EXPECT_GE(min_x, 0) << c.name;
        EXPECT_LE(max_x, W) << c.name;
    }
}

TEST_F(MeshDraw, TriangleVerdicts) {
    const float e = 1.6197752f;
    const Plane& r = Frustum[0];
    Test_Mesh m;
    // One corner exactly on the right plane, two inside: not clipped. (Scaling the
    // normal by a power of two keeps the two products equal.)
    m.Add(P(0, -1, 10), P(0, 1, 10), P(r.fNZ * 16, 0, -r.fNX * 16));
    // Two corners on the right plane, one outside: rejected.
    m.Add(P(r.fNZ * 16, 0, -r.fNX * 16), P(r.fNZ * 32, 0, -r.fNX * 32), P(e * 10 + 5, 0, 10));
    // Through the right and the top plane: at most five vertices.
    m.Add(P(0, 0, 10), P(e * 10 + 8, 0, 10), P(0, -30, 10));
    // Every corner in the right plane: kept by it, not rejected.
    m.Add(P(r.fNZ * 16, -1, -r.fNX * 16), P(r.fNZ * 16, 1, -r.fNX * 16),
          P(r.fNZ * 32, 0, -r.fNX * 32));
    Mesh* mesh = m.Get();
    ASSERT_EQ(D(*mesh->pFaces[0].pVertex[2], 0), 0.0f);
    for (int k = 0; k < 3; k++) ASSERT_EQ(D(*mesh->pFaces[3].pVertex[k], 0), 0.0f);
    Clip_Polygon out;
    Clip_Triangle(&out, &mesh->pFaces[0], Frustum);
    ASSERT_EQ(out.nVertices, 3);
    for (int k = 0; k < 3; k++) EXPECT_EQ(out.Vertices[k].fX, mesh->pFaces[0].pVertex[k]->fX);
    Clip_Triangle(&out, &mesh->pFaces[1], Frustum);
    EXPECT_EQ(out.nVertices, 0);
    Clip_Triangle(&out, &mesh->pFaces[2], Frustum);
    EXPECT_GE(out.nVertices, 4);
    EXPECT_LE(out.nVertices, 5);
    Clip_Triangle(&out, &mesh->pFaces[3], Frustum);
    EXPECT_EQ(out.nVertices, 3);
}

TEST_F(MeshDraw, VertexOnThePlaneIsKeptWhenEnteringFromOutside) {
    // Outside, on, inside the right plane x = 0 (inside where x < 0).
    Plane right{-1, 0, 0, 0};
    Clip_Polygon p = Polygon({P(4, 0, 10), P(0, 3, 10), P(-4, 0, 10)});
    Clip_Polygon out;
    Clip_Polygon_Plane(&out, &p, &right);
    ASSERT_EQ(out.nVertices, 3);
    int on = 0;
    for (int i = 0; i < 3; i++) on += out.Vertices[i].fX == 0 && out.Vertices[i].fY == 3;
    EXPECT_EQ(on, 1);
    // A crossing interpolates every attribute.
    Vertex a = P(4, 0, 10), b = P(-4, 0, 20);
    a.fU = 0, b.fU = 1, a.fS = 10, b.fS = 30;
    Vertex x;
    Clip_Edge_Vertex(&x, &a, &b, &right);
    EXPECT_FLOAT_EQ(x.fZ, 15);
    EXPECT_FLOAT_EQ(x.fU, 0.5f);
    EXPECT_FLOAT_EQ(x.fS, 20);
}

// Two faces sharing an edge that leaves the screen walk it in opposite directions; both
// must cut it at the same point, to the last bit, or a crack opens between them.
TEST_F(MeshDraw, FacesSharingAnEdgeCutItAtTheSamePoint) {
    Plane right{-0.995037f, 0, 0.0995037f, 0}; // inside where x < z / 10
    const Vertex in = P(-3.3f, 1.7f, 10.1f), out = P(5.9f, -2.3f, 13.7f);
    const Clip_Polygon a = Polygon({in, out, P(-2, 4.1f, 11)});
    const Clip_Polygon b = Polygon({out, in, P(-4.3f, -3.9f, 12)});
    Clip_Polygon ca, cb;
    Clip_Polygon_Plane(&ca, &a, &right);
    Clip_Polygon_Plane(&cb, &b, &right);
    // The new corner nearest the line through the edge's ends.
    auto crossing = [&](const Clip_Polygon& c) {
        Vertex best{};
        double least = 1e30;
        for (int i = 0; i < c.nVertices; i++) {
            const Vertex& v = c.Vertices[i];
            if (v.fX == in.fX && v.fY == in.fY) continue;
            const double ex = out.fX - in.fX, ey = out.fY - in.fY, ez = out.fZ - in.fZ;
            const double dx = v.fX - in.fX, dy = v.fY - in.fY, dz = v.fZ - in.fZ;
            const double cx = ey * dz - ez * dy, cy = ez * dx - ex * dz, cz = ex * dy - ey * dx;
            const double off = cx * cx + cy * cy + cz * cz;
            if (off < least) least = off, best = v;
        }
        EXPECT_LT(least, 1e-6);
        return best;
    };
    const Vertex va = crossing(ca), vb = crossing(cb);
    EXPECT_EQ(va.fX, vb.fX);
    EXPECT_EQ(va.fY, vb.fY);
    EXPECT_EQ(va.fZ, vb.fZ);
}

TEST_F(MeshDraw, ClippingStaysWithinItsSlots) {
    // A heptagon with one corner past the plane would come out with eight corners.
    Clip_Polygon p{};
    for (int i = 0; i < CLIP_POLYGON_MAX; i++) {
        float a = float(i) * 6.2831853f / CLIP_POLYGON_MAX;
        p.Vertices[p.nVertices++] = P(10 * std::cos(a), 10 * std::sin(a), 10);
    }
    Plane cut{-1, 0, 0, 9}; // inside where x < 9: only corner 0 (x = 10) is outside
    Clip_Polygon out;
    Clip_Polygon_Plane(&out, &p, &cut);
    EXPECT_EQ(out.nVertices, CLIP_POLYGON_MAX);
}

TEST_F(MeshDraw, NearPolygonsAreDroppedWhole) {
    Test_Mesh m;
    m.Add(P(0, 0, 0.05f), P(-5, 5, 10), P(5, 5, 10));
    Draw(m);
    EXPECT_TRUE(spans.empty());
    Test_Mesh n;
    n.Add(P(0, 0, 0.1f), P(-5, 5, 10), P(5, 5, 10));
    Draw(n);
    EXPECT_FALSE(spans.empty());
}

TEST_F(MeshDraw, OverflowingProjectionIsDropped) {
    // Inside every plane, but fProjection x overflows a float.
    Test_Mesh m;
    m.Add(P(-1e38f, -1e38f, 3e38f), P(-1e38f, 1e38f, 3e38f), P(1e38f, 1e38f, 3e38f));
    Draw(m);
    EXPECT_TRUE(spans.empty());
}

TEST_F(MeshDraw, FacesThatCannotBeDrawnAreSkipped) {
    for (int index : {-1, 1, 7}) {
        Test_Mesh m;
        Add_Front(m, 10, index);
        Draw(m, 1);
        EXPECT_TRUE(spans.empty()) << index;
    }
    Texture* t = material.pTexture;
    material.pTexture = nullptr;
    Test_Mesh m;
    Add_Front(m);
    Draw(m);
    EXPECT_TRUE(spans.empty());
    material.pTexture = t;
    Draw(m);
    EXPECT_FALSE(spans.empty());
}

TEST_F(MeshDraw, SingularMatrixDrawsNothing) {
    Test_Mesh m;
    Add_Front(m);
    Mesh* mesh = m.Get();
    Matrix zero{};
    spans.clear();
    Raster_Draw_Mesh(&zero, &camera, mesh, &material, 1);
    EXPECT_TRUE(spans.empty());
    Raster_Draw_Mesh(&mesh->mMatrix, &zero, mesh, &material, 1);
    EXPECT_TRUE(spans.empty());
}

TEST_F(MeshDraw, OffsetMappedCoordinates) {
    material.nType = 3;
    Test_Mesh m;
    Add_Front(m);
    for (Vertex& v : m.vertices) v.fNX = 0, v.fNY = 0, v.fNZ = -1, v.fU = 0.25f, v.fV = 0.5f;
    Draw(m);
    EXPECT_FALSE(spans.empty());
    for (int k = 0; k < 3; k++) {
        EXPECT_FLOAT_EQ(ClipFace.pVertex[k]->fU, 0.5f);
        EXPECT_FLOAT_EQ(ClipFace.pVertex[k]->fV, 0.5f);
        EXPECT_FLOAT_EQ(ClipFace.pVertex[k]->fS, 64);
        EXPECT_FLOAT_EQ(ClipFace.pVertex[k]->fT, 128);
    }
    for (const Caught_Span& s : spans) EXPECT_EQ(s.span.nMipLevel, 0);
}

} // namespace
