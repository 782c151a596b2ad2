// The sample intro as a player meets it, at both screen sizes: the water fills the
// picture and is lit through the whole flight, and once it has settled the title lies
// wholly in the picture, large enough to read.
#include "assets/sample_data/sample_pieces.h"
#include "common/clock_testing.h"
#include "game/game.h"
#include "game/intro.h"
#include "game/intro_testing.h"
#include "images/screen.h"
#include "render/raster.h"
#include "tests/support/test_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

constexpr int kStart = 1000;

struct Size {
    int width, height;
};
constexpr Size kSizes[] = {{320, 200}, {640, 480}};

// The intro's picture at each of the times, on the data of the working folder.
std::vector<std::vector<uint32_t>> Intro_Pictures(Size size, int gfx_level,
                                                  const std::vector<int>& times) {
    Screen = {size.width, size.height};
    EXPECT_EQ(Raster_Init(size.width, size.height, gfx_level), 1);
    Clock_Set_Fake(kStart);
    nIntroStart = kStart;
    Intro_Testing_Set_Frames(200);
    EXPECT_EQ(Intro_Init(), 1);
    GameState = STATE_INTRO;
    std::vector<std::vector<uint32_t>> pictures;
    for (int ms : times) {
        std::vector<uint32_t> frame(size_t(size.width) * size.height, 0);
        Clock_Set_Fake(uint32_t(kStart + ms));
        Intro_Frame(frame.data());
        pictures.push_back(frame);
    }
    Intro_Skip();
    Raster_Free();
    Clock_Clear_Fake();
    return pictures;
}

int Brightest_Channel(uint32_t p) {
    return std::max({int(p >> 16 & 255), int(p >> 8 & 255), int(p & 255)});
}

class Sample_Intro : public ::testing::Test {
protected:
    Test_Dir dir;
    void SetUp() override {
        ASSERT_TRUE(Sample_Write_World_Textures());
        ASSERT_TRUE(Sample_Write_Screens());
    }
};

TEST_F(Sample_Intro, WaterFillsThePictureAndIsLitThroughTheFlight) {
    const std::vector<int> times = {0,     1000,  3000,  5000,  7500, 10000,
                                    12500, 15000, 17500, 20000, 22999};
    for (const Size size : kSizes)
        for (int gfx_level : {0, 3}) {
            SCOPED_TRACE(testing::Message()
                         << size.width << "x" << size.height << " level " << gfx_level);
            const auto pictures = Intro_Pictures(size, gfx_level, times);
            for (size_t i = 0; i < times.size(); i++) {
                int lit = 0;
                double sum = 0;
                for (uint32_t p : pictures[i]) {
                    lit += Brightest_Channel(p) >= 64;
                    sum += Brightest_Channel(p);
                }
                const double pixels = double(pictures[i].size());
                EXPECT_GT(lit, 0.98 * pixels) << "at " << times[i] << " ms";
                EXPECT_GT(sum / pixels, 100) << "at " << times[i] << " ms";
            }
        }
}

// The title is where the pictures with and without the lines of "Intro.ini" differ.
TEST_F(Sample_Intro, SettledTitleLiesWhollyInThePicture) {
    const std::vector<int> times = {15500, 17500, 20000, 22999};
    for (const Size size : kSizes) {
        SCOPED_TRACE(testing::Message() << size.width << "x" << size.height);
        const auto titled = Intro_Pictures(size, 3, times);
        Test_Dir::Write("Intro.ini", "Line_Count = 0;\n");
        const auto calm = Intro_Pictures(size, 3, times);
        ASSERT_TRUE(Sample_Write_Screens());
        for (size_t i = 0; i < times.size(); i++) {
            SCOPED_TRACE(times[i]);
            int left = size.width, right = -1, top = size.height, bottom = -1, changed = 0;
            for (int y = 0; y < size.height; y++)
                for (int x = 0; x < size.width; x++) {
                    const size_t at = size_t(y) * size.width + x;
                    if (titled[i][at] == calm[i][at]) continue;
                    changed++;
                    left = std::min(left, x), right = std::max(right, x);
                    top = std::min(top, y), bottom = std::max(bottom, y);
                }
            // Away from every edge, most of the width, and no more than lines would cover.
            EXPECT_GT(left, size.width / 20);
            EXPECT_LT(right, size.width - size.width / 20);
            EXPECT_GT(top, size.height / 20);
            EXPECT_LT(bottom, size.height - size.height / 20);
            EXPECT_GT(right - left, size.width / 2);
            EXPECT_GT(bottom - top, size.height / 5);
            EXPECT_GT(changed, size.width * size.height / 20);
            EXPECT_LT(changed, size.width * size.height / 3);
        }
    }
}

} // namespace
