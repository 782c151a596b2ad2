// The span drawer's pixels, pinned: checksums of its output over a table of spans, taken
// from the straightforward loops, so that any rework of the inner loops must give every
// pixel unchanged. A failure prints the group's new value; a changed table is a changed
// picture.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <vector>

#include "render/span_draw.h"
#include "render/span_testing.h"
#include "tests/render/render_fixtures.h"

namespace {

constexpr int W = 640;
constexpr int GUARD = 24;
constexpr uint32_t GUARD_PIXEL = 0xDEADBEEF;

uint64_t Fnv(uint64_t h, const uint32_t* p, size_t n) {
    for (size_t i = 0; i < n; i++) {
        for (int b = 0; b < 4; b++) {
            h ^= (p[i] >> (8 * b)) & 255;
            h *= 1099511628211ull;
        }
    }
    return h;
}

constexpr uint64_t FNV_START = 14695981039346656037ull;

// A small generator of its own, so that the table never depends on the library's.
struct Lcg {
    uint64_t s;
    uint32_t Next() {
        s = s * 6364136223846793005ull + 1442695040888963407ull;
        return (uint32_t)(s >> 33);
    }
    float Range(float lo, float hi) {
        return lo + (hi - lo) * (float)(Next() & 0xFFFFFF) / 16777216.0f;
    }
};

struct Texture_Case {
    int w, h, levels;
};
// The last one's levels are all in their last row, the second of one texel.
const Texture_Case kTextures[] = {{16, 8, 3}, {32, 128, 4}, {256, 256, 4}, {2, 2, 2}};

// Start and end positions: inside and across 16-pixel blocks, negative starts, ends at
// and past the width, single pixels.
struct Range {
    int xs, xe;
};
const Range kRanges[] = {{0, 1},     {5, 6},     {0, 15},    {0, 16},    {0, 17},    {3, 18},
                         {3, 19},    {3, 20},    {15, 31},   {15, 32},   {15, 48},   {1, 33},
                         {7, 100},   {0, 640},   {-5, 10},   {-16, 16},  {-37, 300}, {600, 640},
                         {620, 700}, {639, 640}, {640, 700}, {-20, -1},  {100, 100}, {250, 251},
                         {33, 64},   {48, 97},   {-1, 1000}, {129, 145}, {200, 215}, {311, 329}};

// A span over `r` whose 1/z, texture coordinates and lights vary in ways chosen by
// `kind` and by the generator.
Span Make_Span(Material* m, const Range& r, int kind, int level, Lcg& rng, int tex_w) {
    Span s{};
    s.pMaterial = m;
    s.nMipLevel = level;
    s.nXStart = r.xs;
    s.nXEnd = r.xe;
    const float scale = (float)(tex_w >> level);
    // 1/z: flat, steeply perspective, or falling towards the far end.
    const int persp = kind % 3;
    s.fInvZ0 = rng.Range(0.2f, 2.0f);
    s.fInvZDx = persp == 0 ? 0.0f : persp == 1 ? rng.Range(0.001f, 0.01f) : -s.fInvZ0 / 2000.0f;
    const float iz = s.fInvZ0;
    // Texture steps from well below one texel per pixel to several, either sign; the
    // start far out so that coordinates wrap and go negative.
    const float du = rng.Range(-3.0f, 3.0f) * (kind % 4 == 3 ? 0.05f : 1.0f);
    const float dv = kind % 5 == 4 ? 0.0f : rng.Range(-2.0f, 2.0f);
    s.fUZ0 = rng.Range(-4.0f, 4.0f) * scale * iz;
    s.fVZ0 = rng.Range(-4.0f, 4.0f) * scale * iz;
    s.fUZDx = du * iz + s.fUZ0 * s.fInvZDx / iz;
    s.fVZDx = dv * iz + s.fVZ0 * s.fInvZDx / iz;
    // Lights: constant, sloped within range, or sloped through 0 and past 255 (these
    // saturate at the divide points).
    const int light = kind % 3;
    float* l0[3] = {&s.fRZ0, &s.fGZ0, &s.fBZ0};
    float* dl[3] = {&s.fRZDx, &s.fGZDx, &s.fBZDx};
    for (int c = 0; c < 3; c++) {
        const float start = light == 2 ? rng.Range(-80.0f, 330.0f) : rng.Range(20.0f, 250.0f);
        const float slope = light == 0   ? 0.0f
                            : light == 1 ? rng.Range(-0.2f, 0.2f)
                                         : rng.Range(-1.5f, 1.5f);
        *l0[c] = start * iz;
        *dl[c] = slope * iz;
    }
    // Offset-map coordinates, 256 per map size.
    s.fSZ0 = rng.Range(-600.0f, 600.0f) * iz;
    s.fTZ0 = rng.Range(-600.0f, 600.0f) * iz;
    s.fSZDx = rng.Range(-4.0f, 4.0f) * iz;
    s.fTZDx = rng.Range(-4.0f, 4.0f) * iz;
    return s;
}

struct Group {
    int tex, type, filter, level;
    uint64_t sum;
};

// The plain loops' pixels: every kind of loop must draw these.
const Group kGroups[] = {
    {0, 0, 0, 0, 0xe1fe0f98f35d1e3cull}, {0, 0, 0, 1, 0x297eaa4bbd7b24c3ull},
    {0, 0, 0, 2, 0xf80a5345e3e259b6ull}, {0, 0, 1, 0, 0x09055149b0dff78dull},
    {0, 0, 1, 1, 0x145570ed7f46f6daull}, {0, 0, 1, 2, 0x33a9d6eddd37857bull},
    {0, 3, 0, 0, 0xb5461470453a2f37ull}, {0, 3, 0, 1, 0x4dc4932ce7243abeull},
    {0, 3, 0, 2, 0xea74b836ecdbdff6ull}, {0, 3, 1, 0, 0x925a53f4a9e2aa3full},
    {0, 3, 1, 1, 0xc43c11e2fba86953ull}, {0, 3, 1, 2, 0x1e0403fadc2b1cc7ull},
    {1, 0, 0, 0, 0xc8b389553d4b1672ull}, {1, 0, 0, 1, 0xacbfd167476b47c7ull},
    {1, 0, 0, 2, 0xb2a5c90732d1097bull}, {1, 0, 0, 3, 0x1e963f3f78c3a191ull},
    {1, 0, 1, 0, 0xf56179df4ef1ac8eull}, {1, 0, 1, 1, 0xb8b359dc63c891fcull},
    {1, 0, 1, 2, 0x9360b7c406629140ull}, {1, 0, 1, 3, 0xa1a83188c1c72c0aull},
    {1, 3, 0, 0, 0x2315f910d3e796f5ull}, {1, 3, 0, 1, 0x2a99ae09ebe20dfeull},
    {1, 3, 0, 2, 0xfbb89d844258c627ull}, {1, 3, 0, 3, 0x4b004b76fe7cc1ccull},
    {1, 3, 1, 0, 0x4862440f5878d5d4ull}, {1, 3, 1, 1, 0x94b4d14403c81b51ull},
    {1, 3, 1, 2, 0x9eef80e91ad571dbull}, {1, 3, 1, 3, 0x95a6936326bfbe45ull},
    {2, 0, 0, 0, 0x592fcf649ebc7b91ull}, {2, 0, 0, 1, 0xd508fa8c1b8e0fd5ull},
    {2, 0, 0, 2, 0xc519ed27097723b7ull}, {2, 0, 0, 3, 0x35030b9c70089018ull},
    {2, 0, 1, 0, 0xcde197317cef9ba6ull}, {2, 0, 1, 1, 0xaf08922464cee506ull},
    {2, 0, 1, 2, 0xcaf8d9c5d88ec4c1ull}, {2, 0, 1, 3, 0x4a652d7a39bf7aeaull},
    {2, 3, 0, 0, 0xf700a9538122cf26ull}, {2, 3, 0, 1, 0x866d4ab2b117933aull},
    {2, 3, 0, 2, 0x4d933db7efa12f03ull}, {2, 3, 0, 3, 0x62394b9ffbfa139aull},
    {2, 3, 1, 0, 0x6ff78c215e9bdceeull}, {2, 3, 1, 1, 0x8ec5548e0a824b6dull},
    {2, 3, 1, 2, 0x45fb53ca58f09280ull}, {2, 3, 1, 3, 0xc45258d3e0a1c3c9ull},
    {3, 0, 0, 0, 0xf271a7a8061890dbull}, {3, 0, 0, 1, 0x3d820714c01f9e67ull},
    {3, 0, 1, 0, 0x4f248446a7d1c646ull}, {3, 0, 1, 1, 0xe7cb82d9b8ba02f4ull},
    {3, 3, 0, 0, 0x357b75957f8ab3a6ull}, {3, 3, 0, 1, 0xd13b005a5c1ed160ull},
    {3, 3, 1, 0, 0x332794806080cafdull}, {3, 3, 1, 1, 0x03c1b3f725844d14ull},
};

// The checksum of every span of the range table drawn with one texture, material type,
// filter and level, each on a fresh guarded row.
uint64_t Group_Sum(int tex, int type, int filter, int level, bool colours = false) {
    const Texture_Case& tc = kTextures[tex];
    Test_Texture t(tc.w, tc.h, tc.levels, 256);
    if (colours) Texture_Build_Colours(t.texture);
    t.material.nType = type;
    if (type == 3) {
        int* map = t.Offset_Map(0);
        Lcg m{99};
        for (int i = 0; i < 65536; i++) map[i] = (int)(m.Next() & 0x3FFF);
    }
    Span_Init(W, 480, filter);
    Lcg rng{(uint64_t)(tex * 1000 + type * 100 + level * 10 + 1)};
    uint64_t h = FNV_START;
    std::vector<uint32_t> row(W + 2 * GUARD);
    for (int kind = 0; kind < 6; kind++) {
        for (const Range& r : kRanges) {
            row.assign(row.size(), GUARD_PIXEL);
            const Span s = Make_Span(&t.material, r, kind, level, rng, tc.w);
            Span_Draw(&s, row.data() + GUARD);
            h = Fnv(h, row.data(), row.size());
        }
    }
    return h;
}

// The same checksums hold for every kind of loop the build and the processor have. The
// plain loops come first: the rows a failure prints are to be taken from them.
const int kLoops[] = {SPAN_LOOP_PLAIN, SPAN_LOOP_SSE2, SPAN_LOOP_AVX2};

const char* Loop_Name(int loop) {
    return loop == SPAN_LOOP_PLAIN ? "plain" : loop == SPAN_LOOP_SSE2 ? "SSE2" : "AVX2";
}

// Every loop family the drawer can take here, in every kind of loop; with the textures'
// colour tables and without.
TEST(Span_Checksums, EveryModeFilterAndLevelDrawsTheRecordedPixels) {
    int failures = 0;
    for (const int loop : kLoops) {
        if (!Span_Use_Loop(loop)) continue;
        SCOPED_TRACE(::testing::Message() << "loop kind " << Loop_Name(loop));
        for (const Group& g : kGroups) {
            for (const bool colours : {false, true}) {
                const uint64_t sum = Group_Sum(g.tex, g.type, g.filter, g.level, colours);
                if (sum != g.sum) {
                    failures++;
                    ADD_FAILURE() << (colours ? "colour tables: " : "") << "texture " << g.tex
                                  << " type " << g.type << " filter " << g.filter << " level "
                                  << g.level;
                    // The row as the table would hold it, and which loops drew it.
                    printf("    {%d, %d, %d, %d, 0x%016llxull}, // %s loops%s\n", g.tex, g.type,
                           g.filter, g.level, (unsigned long long)sum, Loop_Name(loop),
                           colours ? ", colour tables" : "");
                }
            }
        }
    }
    Span_Use_Loop(SPAN_LOOP_AVX2) || Span_Use_Loop(SPAN_LOOP_SSE2); // back to the widest
    EXPECT_EQ(failures, 0);
}

TEST(Span_Checksums, FilterModeTwoDrawsLikeOne) {
    for (int tex = 0; tex < 3; tex++)
        for (int type : {0, 3}) EXPECT_EQ(Group_Sum(tex, type, 2, 0), Group_Sum(tex, type, 1, 0));
}

// Spans whose coordinates grow past 2^30 in 16.16 partway along (1/z falling towards 0):
// the wide driver hands them to the plain one at the block it has reached. Every loop
// family, in every kind of loop.
TEST(Span_Checksums, SpansPastTheWideRangeDrawTheRecordedPixels) {
    Test_Texture t(64, 32, 1, 256);
    int* map = t.Offset_Map(0);
    Lcg m{7};
    for (int i = 0; i < 65536; i++) map[i] = (int)(m.Next() & 0x3FFF);
    const struct {
        int xs, xe;
        float iz0, diz, uz, vz;
    } cases[] = {{0, 640, 2.0f, -1.9f / 640, 4000.0f, 300.0f},
                 {37, 600, 1.0f, -0.95f / 600, -3000.0f, 2000.0f},
                 {5, 90, 0.3f, -0.29f / 90, 4000.0f, -4000.0f},
                 {0, 333, 0.2f, 0.0f, 5000.0f, 10.0f}};
    std::vector<uint32_t> row(W + 2 * GUARD);
    for (const int loop : kLoops) {
        if (!Span_Use_Loop(loop)) continue;
        SCOPED_TRACE(::testing::Message() << "loop kind " << Loop_Name(loop));
        uint64_t h = FNV_START;
        for (int type : {0, 3}) {
            t.material.nType = type;
            for (int filter : {0, 1}) {
                Span_Init(W, 480, filter);
                for (const auto& c : cases) {
                    row.assign(row.size(), GUARD_PIXEL);
                    Span s{};
                    s.pMaterial = &t.material;
                    s.nXStart = c.xs, s.nXEnd = c.xe;
                    s.fInvZ0 = c.iz0, s.fInvZDx = c.diz;
                    s.fUZ0 = c.uz, s.fVZ0 = c.vz;
                    s.fUZDx = 0.5f, s.fVZDx = -0.25f;
                    s.fRZ0 = 200.0f * c.iz0, s.fRZDx = -100.0f * c.diz;
                    s.fGZ0 = 90.0f * c.iz0, s.fGZDx = 0.2f;
                    s.fBZ0 = 250.0f * c.iz0, s.fBZDx = 0.0f;
                    s.fSZ0 = c.uz / 3.0f, s.fTZ0 = c.vz / 5.0f, s.fSZDx = 1.0f, s.fTZDx = -2.0f;
                    Span_Draw(&s, row.data() + GUARD);
                    h = Fnv(h, row.data(), row.size());
                }
            }
        }
        const uint64_t want = 0xcd0dd0b7072dc1a6ull;
        EXPECT_EQ(h, want) << Loop_Name(loop) << " loops: " << std::hex << "0x" << h;
    }
    Span_Use_Loop(SPAN_LOOP_AVX2) || Span_Use_Loop(SPAN_LOOP_SSE2);
}

// The loops offered to other callers take any light value: lights that wrap, steps of
// either sign, after a span has set the drawer up; in every kind of loop.
uint64_t Direct_Loops_Sum() {
    Test_Texture t(64, 32, 1, 256);
    int* map = t.Offset_Map(0);
    Lcg m{5};
    for (int i = 0; i < 65536; i++) map[i] = (int)(m.Next() & 0x3FFF);
    std::vector<uint32_t> row(W + 2 * GUARD);
    uint64_t h = FNV_START;
    Lcg rng{17};
    for (int loop = 0; loop < 6; loop++) {
        t.material.nType = loop == 2 || loop == 3 ? 3 : 0;
        Span_Init(W, 480, loop & 1);
        for (int k = 0; k < 12; k++) {
            row.assign(row.size(), GUARD_PIXEL);
            Span s = Flat_Span(&t.material, 0, 1, 0.0f, 0.0f, 0.0f, 0.0f);
            Span_Draw(&s, row.data() + GUARD);
            const int n = 1 + (int)(rng.Next() % 70);
            const int u = (int)rng.Next() - (1 << 30), v = (int)rng.Next() - (1 << 30);
            const int s0 = (int)rng.Next(), t0 = (int)rng.Next(), l = (int)(rng.Next() * 2u);
            const int du = (int)(rng.Next() % 300000) - 150000;
            const int dv = (int)(rng.Next() % 300000) - 150000;
            const int ds = (int)(rng.Next() % 300000) - 150000;
            const int dt = (int)(rng.Next() % 300000) - 150000;
            const int dl = (int)(rng.Next() % 2000000) - 1000000;
            uint32_t* p = row.data() + GUARD + (int)(rng.Next() % 64);
            switch (loop) {
            case 0:
                Span_Loop_Point_RGB(u, v, l, l ^ 0x5A5A5A, ~l, du, dv, dl, -dl, dl / 3, p, p + n);
                break;
            case 1:
                Span_Loop_Bilinear_RGB(u, v, l, l ^ 0x5A5A5A, ~l, du, dv, dl, -dl, dl / 3, p,
                                       p + n);
                break;
            case 2:
                Span_Loop_Point_Bump(u, v, s0, t0, l, du, dv, ds, dt, dl, p, p + n);
                break;
            case 3:
                Span_Loop_Bilinear_Bump(u, v, s0, t0, l, du, dv, ds, dt, dl, p, p + n);
                break;
            case 4:
                Span_Loop_Point_Mono(u, v, l, du, dv, dl, p, p + n);
                break;
            default:
                Span_Loop_Bilinear_Mono(u, v, l, du, dv, dl, p, p + n);
                break;
            }
            h = Fnv(h, row.data(), row.size());
        }
    }
    return h;
}

TEST(Span_Checksums, LoopsCalledDirectlyDrawTheRecordedPixels) {
    for (const int loop : kLoops) {
        if (!Span_Use_Loop(loop)) continue;
        SCOPED_TRACE(::testing::Message() << "loop kind " << Loop_Name(loop));
        const uint64_t h = Direct_Loops_Sum();
        const uint64_t want = 0x39ba2bdca89529e2ull;
        EXPECT_EQ(h, want) << Loop_Name(loop) << " loops: " << std::hex << "0x" << h;
    }
    Span_Use_Loop(SPAN_LOOP_AVX2) || Span_Use_Loop(SPAN_LOOP_SSE2);
}

} // namespace
