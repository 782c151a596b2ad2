// Shared pieces of the scan conversion and mesh drawing tests: a rasteriser set up
// for a small screen, textures made by our writer, and the spans caught on their way
// to the S-buffer.
#pragma once

#include "assets/textures/texture_writers.h"
#include "images/texture.h"
#include "images/texture_files.h"
#include "models/model.h"
#include "render/raster.h"
#include "render/scan.h"
#include "render/scan_testing.h"
#include "render/span.h"
#include "tests/support/test_dir.h"

#include <gtest/gtest.h>

#include <vector>

struct Caught_Span {
    int y;
    Span span;
};

class Scan_Fixture : public ::testing::Test {
protected:
    static constexpr int W = 64, H = 48;
    Test_Dir dir;
    std::vector<Caught_Span> spans;
    Material material{};

    void SetUp() override {
        ASSERT_EQ(Raster_Init(W, H, 0), 1);
        Raster_Set_Span_Sink(&Catch, this);
        Give_Texture(material, 64, 64, 7);
    }
    void TearDown() override {
        Raster_Set_Span_Sink(nullptr, nullptr);
        Texture_Free(material.pTexture);
        Raster_Free();
    }
    static void Catch(Span* span, int y, void* user) {
        static_cast<Scan_Fixture*>(user)->spans.push_back({y, *span});
    }
    static void Give_Texture(Material& m, int w, int h, int levels) {
        Asset_Write_File("t.atx", ATX_Bytes(ATX_Make(w, h, levels, 1, {0x000000, 0xFFFFFF})));
        ASSERT_EQ(Texture_Load_ATX("t.atx", &m), 1);
    }
    // Per pixel of the screen, the number of spans that cover it.
    std::vector<int> Coverage() const {
        std::vector<int> c(size_t(W * H), 0);
        for (const Caught_Span& s : spans)
            for (int x = std::max(s.span.nXStart, 0); x < std::min(s.span.nXEnd, W); x++)
                c[size_t(s.y * W + x)]++;
        return c;
    }
};

inline Vertex Screen_Vertex(float x, float y, float z = 1, float u = 0, float v = 0) {
    Vertex p{};
    p.fX = x, p.fY = y, p.fZ = z, p.fU = u, p.fV = v;
    p.fR = p.fG = p.fB = 255;
    return p;
}

inline Clip_Polygon Polygon(std::initializer_list<Vertex> vertices) {
    Clip_Polygon p{};
    for (const Vertex& v : vertices) p.Vertices[p.nVertices++] = v;
    return p;
}

// The rectangle [x0, x1] x [y0, y1], counter-clockwise on the screen (y down).
inline Clip_Polygon Rect(float x0, float y0, float x1, float y1) {
    return Polygon({Screen_Vertex(x0, y0), Screen_Vertex(x0, y1), Screen_Vertex(x1, y1),
                    Screen_Vertex(x1, y0)});
}
