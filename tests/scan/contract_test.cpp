// The pinned pixels hold every float sum of the renderer rounded product by product.
// Fused into one rounding (GCC fuses a * b + c wherever the processor has a fused
// multiply-add, unless the build forbids it), a corner that lies on a clip plane lands a
// hair outside it and its triangle is clipped. The build forbids it for every file: the
// plane distance below, built for a processor with fused multiply-add, still rounds each
// product.
#include "models/model.h"
#include "render/raster.h"

#include <gtest/gtest.h>

namespace {

#if defined(__x86_64__) || defined(__i386__)
#define QV_TARGET_FMA __attribute__((target("fma")))
bool Cpu_Has_Fma() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("fma");
}
#else
// Elsewhere the build's baseline decides (aarch64 always has it).
#define QV_TARGET_FMA
bool Cpu_Has_Fma() {
    return true;
}
#endif

// The clip code's distance of a point to a plane.
[[gnu::noinline]] QV_TARGET_FMA float Distance_Fma(const Vertex& v, const Plane& p) {
    return p.fNX * v.fX + p.fNY * v.fY + p.fNZ * v.fZ + p.fD;
}

Vertex P(float x, float y, float z) {
    Vertex v{};
    v.fX = x, v.fY = y, v.fZ = z;
    return v;
}

TEST(Float_Contract, SumsRoundEveryProductWhereTheProcessorCanFuse) {
    if (!Cpu_Has_Fma()) GTEST_SKIP() << "no fused multiply-add on this processor";
    ASSERT_EQ(Raster_Init(64, 48, 0), 1);
    const Plane r = Frustum[0];
    Raster_Free();
    const float a = 1 + 0x1p-12f;
    struct Case {
        const char* what;
        Vertex v;
        Plane p;
    };
    const Case cases[] = {
        // The mesh tests' corner on the right plane: the products of x and z cancel to
        // the bit; fused, the rounding of the first is left, outside.
        {"corner on the right plane", P(r.fNZ * 16, 0, -r.fNX * 16), r},
        // A product and its negative: (1 + 2^-12)^2 rounds to 1 + 2^-11; fused, the
        // 2^-24 it drops is left.
        {"square less itself", P(a, a, 0), Plane{a, -a, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Distance_Fma(c.v, c.p), 0.0f);
    }
}

} // namespace
