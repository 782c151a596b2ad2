// The frames of the scene benchmark, pinned: checksums of the S-buffer frame and of the
// z-buffer reference frame of every scene, size and detail level the benchmark draws,
// taken from the straightforward span drawer. A faster drawer must keep every pixel.
#include "benchmarks/reference/scenes.h"
#include "benchmarks/reference/zbuffer.h"
#include "models/model.h"
#include "render/raster.h"
#include "render/sbuffer.h"
#include "tests/support/test_dir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <vector>

namespace {

// Hashes the frame with 64-bit FNV-1a, one pixel byte at a time and lowest byte first. The bytes
// come from shifts rather than memory, so the host's byte order does not change the hash.
uint64_t Fnv(const std::vector<uint32_t>& frame) {
    uint64_t h = 14695981039346656037ull;
    for (uint32_t p : frame) {
        for (int b = 0; b < 4; b++) {
            h ^= (p >> (8 * b)) & 255;
            h *= 1099511628211ull;
        }
    }
    return h;
}

// Describes one pinned frame. kind is passed to Scene_Of_Kind, width picks the height (320 gives
// 200, anything else 480), and gfx is the detail level handed to Raster_Init. sbuffer and zbuffer
// are the expected Fnv hashes of the two frames.
struct Frame_Case {
    int kind, width, gfx;
    uint64_t sbuffer, zbuffer;
};

// In every row the two hashes are equal, so each S-buffer frame matches its z-buffer reference
// pixel for pixel.
const Frame_Case kFrames[] = {
    {0, 320, 0, 0xa6ab6778249a5491ull, 0xa6ab6778249a5491ull},
    {0, 320, 3, 0xea6fe605bad00db7ull, 0xea6fe605bad00db7ull},
    {0, 640, 0, 0xa25c2d1540796eeeull, 0xa25c2d1540796eeeull},
    {0, 640, 3, 0x16852f96d82e719bull, 0x16852f96d82e719bull},
    {1, 320, 0, 0xcb1fcd7e0d7b4a20ull, 0xcb1fcd7e0d7b4a20ull},
    {1, 320, 3, 0xb97eff500664efc5ull, 0xb97eff500664efc5ull},
    {1, 640, 0, 0xe7b3e499f3c41feaull, 0xe7b3e499f3c41feaull},
    {1, 640, 3, 0x12ae4f2d0ef647c1ull, 0x12ae4f2d0ef647c1ull},
    {2, 320, 0, 0x322d0d5c5c1447b9ull, 0x322d0d5c5c1447b9ull},
    {2, 320, 3, 0x72fd9ab56105625cull, 0x72fd9ab56105625cull},
    {2, 640, 0, 0x9badfee71d6cae12ull, 0x9badfee71d6cae12ull},
    {2, 640, 3, 0x5af16778826a775full, 0x5af16778826a775full},
    {3, 320, 0, 0xe4090a61cf508f2cull, 0xe4090a61cf508f2cull},
    {3, 320, 3, 0x8a27837424601866ull, 0x8a27837424601866ull},
    {3, 640, 0, 0x8f306478e37b9835ull, 0x8f306478e37b9835ull},
    {3, 640, 3, 0xc14f3b77de06ac38ull, 0xc14f3b77de06ac38ull},
    {5, 320, 0, 0x55cf8ea4f15332fcull, 0x55cf8ea4f15332fcull},
    {5, 320, 3, 0xe8243a89ce31abceull, 0xe8243a89ce31abceull},
    {5, 640, 0, 0xd251413562ff9fe0ull, 0xd251413562ff9fe0ull},
    {5, 640, 3, 0xf210d2fc52bd9ea7ull, 0xf210d2fc52bd9ea7ull},
    {9, 320, 0, 0x6cf47204209cb299ull, 0x6cf47204209cb299ull},
    {9, 320, 3, 0xe747087adfe88037ull, 0xe747087adfe88037ull},
    {9, 640, 0, 0x66bd9d0f706bf14full, 0x66bd9d0f706bf14full},
    {9, 640, 3, 0x85ddca9f610b77d8ull, 0x85ddca9f610b77d8ull},
};

TEST(Scene_Checksums, EveryBenchmarkFrameDrawsTheRecordedPixels) {
    Test_Dir dir;
    int failures = 0;
    for (const Frame_Case& c : kFrames) {
        const int height = c.width == 320 ? 200 : 480;
        // Each scene kind and width writes its textures to its own directory, for example kind 3
        // at 640 to "Textures3_640/". The two detail levels of that pair share it.
        const std::string textures =
            "Textures" + std::to_string(c.kind) + "_" + std::to_string(c.width) + "/";
        std::filesystem::create_directories(textures);
        const W3ds_Scene scene = Scene_Of_Kind(c.kind);
        ASSERT_EQ(Raster_Init(c.width, height, c.gfx), 1);
        ASSERT_EQ(Scene_Write_Textures(scene, textures), 1);
        Model* model = Scene_Load(scene, textures);
        ASSERT_NE(model, nullptr);

        // The frame starts all zero, so pixels no span reaches stay 0 and still go into the hash.
        std::vector<uint32_t> frame(size_t(c.width) * size_t(height), 0);
        SBuffer_Clear();
        Scene_Draw(model);
        SBuffer_Flush(frame.data());
        const uint64_t s = Fnv(frame);

        // The frame is zeroed again so the reference frame is hashed over the same background as
        // the S-buffer one.
        frame.assign(frame.size(), 0);
        ZBuffer_Frame z;
        ZBuffer_Begin(&z, c.width, height);
        Scene_Draw(model);
        ZBuffer_End(&z, frame.data());
        const uint64_t zs = Fnv(frame);

        // Model and rasteriser are released before the comparison, so a mismatch does not stop the
        // next case from starting with a fresh Raster_Init.
        Model_Free(model);
        Raster_Free();
        // On a mismatch the test prints a line in the same form as a kFrames row, holding the
        // hashes just measured.
        if (s != c.sbuffer || zs != c.zbuffer) {
            failures++;
            ADD_FAILURE() << "scene " << c.kind << " at " << c.width << " detail " << c.gfx;
            printf("    {%d, %d, %d, 0x%016llxull, 0x%016llxull},\n", c.kind, c.width, c.gfx,
                   (unsigned long long)s, (unsigned long long)zs);
        }
    }
    // Failures are counted instead of asserted inside the loop, so every case is drawn and
    // reported before the test ends.
    EXPECT_EQ(failures, 0);
}

} // namespace
