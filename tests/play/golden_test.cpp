// A generated level drawn by the in-game frame against the z-buffer reference fed with
// the same meshes: the frames agree except where two surfaces' depths cross within half
// a pixel (the seams where walls meet floors and ceilings).
#include "benchmarks/reference/zbuffer.h"
#include "common/clock_testing.h"
#include "game/frame.h"
#include "game/levels.h"
#include "images/image.h"
#include "images/screen.h"
#include "render/raster.h"
#include "render/sbuffer.h"
#include "tests/play/level_files.h"
#include "tests/support/test_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <vector>

namespace {

constexpr int W = 320, H = 200;
constexpr uint32_t kUntouched = 0xFFFFFF; // brighter than every texture of the level

struct Pose {
    const char* what;
    float x, z, turn, pitch;
};

class Golden_Frame : public ::testing::Test {
protected:
    std::filesystem::path build_dir = std::filesystem::current_path();
    Test_Dir dir;

    void SetUp() override {
        Clock_Set_Fake(1000);
        Screen.nWidth = W;
        Screen.nHeight = H;
        Level_Files_Write_Common();
        ASSERT_EQ(
            Level_Files_Write("Level.txt",
                              Level_Files_Maze({"######", "#....#", "#.##.#", "#....#", "######"},
                                               1, 1, "........a....b..c....d........",
                                               {"Torch", "Gold", "Door", "Exit"})),
            1);
    }
    void TearDown() override {
        Level_Unload();
        Raster_Free();
        Clock_Clear_Fake();
    }
    void Place(const Pose& p) {
        Matrix_Identity(&pPlayer->mView);
        Matrix_Translate(&pPlayer->mView, p.x, -50, p.z);
        Matrix_Rotate_Y(&pPlayer->mView, p.turn);
        pPlayer->fPitch = p.pitch;
    }
    // Per row, the spans the reference saw there.
    static std::vector<std::vector<const Span*>> Rows(const ZBuffer_Frame& z) {
        std::vector<std::vector<const Span*>> rows(H);
        for (size_t i = 0; i < z.spans.size(); i++) rows[(size_t)z.rows[i]].push_back(&z.spans[i]);
        return rows;
    }
    // Per pixel, the span the S-buffer kept there (null where none).
    static std::vector<const Span*> Kept() {
        std::vector<const Span*> kept(W * H, nullptr);
        for (int y = 0; y < H; y++) {
            const Span* s = pSBuffer[y].pFirst;
            for (int i = 0; i < pSBuffer[y].nUsed; i++, s = s->pNext)
                for (int x = std::max(s->nXStart, 0); x < std::min(s->nXEnd, W); x++)
                    kept[size_t(y * W + x)] = s;
        }
        return kept;
    }
    static bool Same_Surface(const Span* a, const Span* b) {
        return a && b && a->pMaterial == b->pMaterial && a->fInvZ0 == b->fInvZ0 &&
               a->fInvZDx == b->fInvZDx;
    }
    // Whether two spans covering (x, y) have 1/z lines crossing within half a pixel of its
    // centre.
    static bool Crossing_Near(const std::vector<const Span*>& row, int x) {
        std::vector<const Span*> here;
        for (const Span* s : row)
            if (s->nXStart <= x && x < s->nXEnd) here.push_back(s);
        for (size_t i = 0; i < here.size(); i++)
            for (size_t j = i + 1; j < here.size(); j++) {
                double slope = double(here[j]->fInvZDx) - here[i]->fInvZDx;
                if (slope == 0) continue;
                double at = (double(here[i]->fInvZ0) - here[j]->fInvZ0) / slope;
                if (std::fabs(at - (x + 0.5)) <= 0.5) return true;
            }
        return false;
    }
};

TEST_F(Golden_Frame, TheLevelMatchesTheZBufferReference) {
    const Pose poses[] = {
        {"at the start facing +z", 100, 100, 0, 0},
        {"turned towards the objects", 100, 100, 1.3f, 0},
        {"looking down a corridor", 100, 300, 1.5707964f, 0.2f},
        {"looking down at the exit", 380, 280, -2.4f, -0.6f},
        {"standing in the door's cell", 200, 100, 3.1f, 0.1f},
    };
    for (int gfx : {0, 3}) {
        ASSERT_EQ(Raster_Init(W, H, gfx), 1);
        ASSERT_EQ(Level_Load("Level.txt"), 1);
        for (const Pose& p : poses) {
            SCOPED_TRACE(std::string(p.what) + " at detail " + std::to_string(gfx));
            Place(p);
            std::vector<uint32_t> frame(W * H, kUntouched), want(W * H, kUntouched);
            Game_Draw_Frame(frame.data());
            std::vector<const Span*> kept = Kept();
            ZBuffer_Frame z;
            ZBuffer_Begin(&z, W, H);
            World_Draw();
            ZBuffer_End(&z, want.data());
            Image shot{frame.data(), W, H};
            std::string name = std::string("golden_") + std::to_string(gfx) + "_" +
                               std::to_string(&p - poses) + ".bmp";
            Image_Save_BMP((build_dir / name).string().c_str(), &shot);
            // Inside a closed maze every pixel shows a surface, in both pipelines, the
            // last column included.
            int untouched = 0, untouched_reference = 0;
            for (int i = 0; i < W * H; i++) {
                untouched += frame[(size_t)i] == kUntouched;
                untouched_reference += want[(size_t)i] == kUntouched;
            }
            EXPECT_EQ(untouched, 0);
            EXPECT_EQ(untouched_reference, 0);
            std::vector<std::vector<const Span*>> rows = Rows(z);
            int differ = 0, unexplained = 0;
            for (int y = 0; y < H; y++)
                for (int x = 0; x < W; x++) {
                    if (frame[size_t(y * W + x)] == want[size_t(y * W + x)]) continue;
                    differ++;
                    if (Crossing_Near(rows[(size_t)y], x)) continue;
                    // The S-buffer draws a surface from where each of its pieces starts,
                    // so a surface cut by the spans inserted before it is stepped in
                    // perspective from other pixels than the reference's run: it is
                    // the surface that must agree there.
                    size_t i = size_t(y * W + x);
                    const Span* owner = z.owner[i] < 0 ? nullptr : &z.spans[(size_t)z.owner[i]];
                    if (!Same_Surface(kept[i], owner)) unexplained++;
                }
            EXPECT_EQ(unexplained, 0) << differ << " pixels differ";
        }
        Level_Unload();
        Raster_Free();
    }
}

} // namespace
