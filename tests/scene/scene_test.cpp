// End to end: generated 3DS scenes with their textures, loaded and drawn through their
// camera, against the z-buffer reference.
#include "benchmarks/reference/scenes.h"
#include "benchmarks/reference/zbuffer.h"
#include "images/image.h"
#include "models/model.h"
#include "render/raster.h"
#include "render/sbuffer.h"
#include "tests/support/test_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <random>
#include <vector>

namespace {

constexpr int W = 320, H = 200;
// Frames are filled with this value before drawing, so any pixel still holding it afterwards was
// never written.
constexpr uint32_t kUntouched = 0xFFFFFF; // no texel under any light reaches it

// Each test calls Load, then draws with one or both drawers. TearDown frees whatever model and
// rasteriser are still held.
class Scene : public ::testing::Test {
protected:
    // Members are initialised in declaration order, so this path is taken before dir is
    // constructed. Save writes under it.
    std::filesystem::path build_dir = std::filesystem::current_path();
    Test_Dir dir;
    Model* model = nullptr;

    void TearDown() override {
        Model_Free(model);
        Raster_Free();
    }
    // The rasteriser is set up at the given detail level first, then the scene's textures are
    // written and the scene is loaded from them.
    void Load(const W3ds_Scene& scene, int gfx_level) {
        ASSERT_EQ(Raster_Init(W, H, gfx_level), 1);
        std::filesystem::create_directories("Textures");
        ASSERT_EQ(Scene_Write_Textures(scene, "Textures/"), 1);
        model = Scene_Load(scene, "Textures/");
        ASSERT_NE(model, nullptr);
    }
    std::vector<uint32_t> Draw_SBuffer() {
        std::vector<uint32_t> frame(size_t(W * H), kUntouched);
        SBuffer_Clear();
        Scene_Draw(model);
        SBuffer_Flush(frame.data());
        return frame;
    }
    std::vector<uint32_t> Draw_ZBuffer() {
        std::vector<uint32_t> frame(size_t(W * H), kUntouched);
        ZBuffer_Frame z;
        ZBuffer_Begin(&z, W, H);
        Scene_Draw(model);
        ZBuffer_End(&z, frame.data());
        return frame;
    }
    // Saved in the build tree for a person to look at.
    void Save(const std::string& name, std::vector<uint32_t>& frame) {
        Image image{frame.data(), W, H};
        Image_Save_BMP((build_dir / name).string().c_str(), &image);
    }
    static int Differences(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
        int n = 0;
        for (size_t i = 0; i < a.size(); i++) n += a[i] != b[i];
        return n;
    }
    static int Untouched(const std::vector<uint32_t>& f) {
        return int(std::count(f.begin(), f.end(), kUntouched));
    }
    // The rows' live spans are sorted, non-overlapping and cover the whole row.
    static void Expect_Rows_Covered() {
        // x is how far the row is covered so far. A span starting left of the screen counts from
        // 0, and one starting at or past W is not checked. Every other span must start exactly at
        // x, so a gap or an overlap fails. For example, [-3, 40) then [40, 320) ends with x = 320.
        for (int y = 0; y < H; y++) {
            const Span_Line& line = pSBuffer[y];
            const Span* s = line.pFirst;
            int x = 0;
            // Walks exactly nUsed spans along pNext from pFirst.
            for (int i = 0; i < line.nUsed; i++, s = s->pNext) {
                ASSERT_LT(s->nXStart, s->nXEnd) << "row " << y;
                int start = std::max(s->nXStart, 0);
                if (start < W) {
                    ASSERT_EQ(start, x) << "row " << y;
                }
                x = std::max(x, std::min(s->nXEnd, W));
            }
            EXPECT_EQ(x, W) << "row " << y;
        }
    }
};

struct Case {
    const char* name;
    W3ds_Scene (*make)();
};

// These wrappers fix each generator's arguments so the scenes fit the plain function pointer in
// Case.
W3ds_Scene Box() {
    return Scene_Box_Inside();
}
W3ds_Scene Corridor() {
    return Scene_Corridor(12);
}
W3ds_Scene Overdraw() {
    return Scene_Overdraw(4, 5);
}

const Case kScenes[] = {{"box", Box}, {"corridor", Corridor}, {"overdraw", Overdraw}};

TEST_F(Scene, MatchesTheZBufferReference) {
    for (int gfx : {0, 3}) {
        for (const Case& c : kScenes) {
            SCOPED_TRACE(std::string(c.name) + " at detail " + std::to_string(gfx));
            Load(c.make(), gfx);
            std::vector<uint32_t> s = Draw_SBuffer();
            std::vector<uint32_t> z = Draw_ZBuffer();
            Save(std::string("scene_") + c.name + "_" + std::to_string(gfx) + ".bmp", s);
            EXPECT_EQ(Untouched(s), 0);
            // No two faces of these scenes cross: the frames agree at every pixel.
            EXPECT_EQ(Differences(s, z), 0);
            // The loop frees each scene itself. Setting model to nullptr keeps TearDown from
            // freeing this one again.
            Model_Free(model);
            model = nullptr;
            Raster_Free();
        }
    }
}

// Whether two of the spans covering pixel (x, y) have 1/z lines that cross within half
// a pixel of its centre.
bool Crossing_At(const ZBuffer_Frame& z, int x, int y) {
    std::vector<const Span*> here;
    for (size_t i = 0; i < z.spans.size(); i++)
        if (z.rows[i] == y && z.spans[i].nXStart <= x && x < z.spans[i].nXEnd)
            here.push_back(&z.spans[i]);
    for (size_t i = 0; i < here.size(); i++)
        for (size_t j = i + 1; j < here.size(); j++) {
            double dz = double(here[j]->fInvZDx) - here[i]->fInvZDx;
            if (dz == 0) continue;
            double cross = (double(here[i]->fInvZ0) - here[j]->fInvZ0) / dz;
            if (std::fabs(cross - (x + 0.5)) <= 0.5) return true;
        }
    return false;
}

// Where the S-buffer frame differs from the z-buffer reference, two spans' depths must cross
// within that pixel.
TEST_F(Scene, CrossingFacesDifferOnlyWhereTheyCross) {
    Load(Scene_Crossing(), 3);
    std::vector<uint32_t> s = Draw_SBuffer();
    std::vector<uint32_t> want(size_t(W * H), kUntouched);
    ZBuffer_Frame z;
    ZBuffer_Begin(&z, W, H);
    Scene_Draw(model);
    ZBuffer_End(&z, want.data());
    Save("scene_crossing.bmp", s);
    EXPECT_EQ(Untouched(s), 0);
    int crossing_rows = 0;
    for (int y = 0; y < H; y++) {
        int spans = 0;
        // Counts the spans the z-buffer recorded on this row. Rows with at least three are counted
        // as crossing rows.
        for (size_t i = 0; i < z.spans.size(); i++) spans += z.rows[i] == y;
        crossing_rows += spans >= 3;
        for (int x = 0; x < W; x++) {
            if (s[size_t(y * W + x)] != want[size_t(y * W + x)]) {
                EXPECT_TRUE(Crossing_At(z, x, y)) << x << ", " << y;
            }
        }
    }
    EXPECT_GT(crossing_rows, 50); // the quads do overlap on screen
}

// The shuffles build on each other: every round reorders faces and meshes from the previous
// round's order, and the frame must still match the first draw.
TEST_F(Scene, FrameDoesNotDependOnFaceOrder) {
    Load(Scene_Corridor(12), 3);
    std::vector<uint32_t> want = Draw_SBuffer();
    std::mt19937 rng(3);
    for (int round = 0; round < 3; round++) {
        for (int i = 0; i < model->nMeshes; i++) {
            Mesh& m = model->pMeshes[i];
            std::shuffle(m.pFaces, m.pFaces + m.nFaces, rng);
        }
        std::reverse(model->pMeshes, model->pMeshes + model->nMeshes);
        EXPECT_EQ(Differences(Draw_SBuffer(), want), 0) << round;
    }
}

TEST_F(Scene, InsideOfABoxCoversEveryPixelOnce) {
    Load(Scene_Box_Inside(), 0);
    std::vector<uint32_t> frame = Draw_SBuffer();
    EXPECT_EQ(Untouched(frame), 0);
    // Reads pSBuffer as the last Draw_SBuffer left it, so this check has to come after that draw.
    Expect_Rows_Covered();
}

} // namespace
