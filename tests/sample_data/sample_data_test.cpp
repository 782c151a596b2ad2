// The sample data folder: made the same on every run, its images and textures load,
// its levels load with complete visibility lists.
#include "assets/sample_data/sample_data.h"
#include "assets/sample_data/sample_paint.h"
#include "assets/sample_data/sample_pieces.h"
#include "assets/scenes/scenes.h"
#include "common/ini.h"
#include "game/game.h"
#include "game/levels.h"
#include "game/menu.h"
#include "images/image.h"
#include "images/texture.h"
#include "images/texture_files.h"
#include "models/model.h"
#include "particles/particles.h"
#include "tests/support/test_dir.h"
#include "world/maze_load.h"
#include "world/sector.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::map<std::string, std::string> Folder_Files(const std::string& dir) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(dir))
        if (entry.is_regular_file())
            files[fs::relative(entry.path(), dir).string()] = Test_Dir::Read(entry.path().string());
    return files;
}

TEST(Sample_Data, TwoRunsWriteTheSameFolder) {
    Test_Dir dir;
    ASSERT_EQ(Sample_Data_Make("first"), 1);
    ASSERT_EQ(Sample_Data_Make("second"), 1);
    const auto first = Folder_Files("first"), second = Folder_Files("second");
    ASSERT_EQ(first.size(), second.size());
    for (const auto& [name, bytes] : first) {
        ASSERT_TRUE(second.count(name)) << name;
        EXPECT_TRUE(bytes == second.at(name)) << name << " differs";
    }
    for (const char* name : {"System.ini", "Font.bmp", "BigFont.jpg", "BigFont_Mask.tga", "Inv.jpg",
                             "Inv_Mask.tga", "Screen/Loading.jpg", "Levels.ini"})
        EXPECT_TRUE(first.count(name)) << name;
    // The defaults apply until the player saves.
    EXPECT_FALSE(first.count("Game.ini"));
    // No working file of the tools is left behind.
    EXPECT_FALSE(first.count("PVS.txt"));
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t at = 0;
    for (size_t nl; (nl = text.find('\n', at)) != std::string::npos; at = nl + 1)
        lines.push_back(text.substr(at, nl - at));
    return lines;
}

// The game starts on the folder: every start-up step logs its OK, the intro is on, the
// menus are read with their backgrounds, the level list holds the three levels.
TEST(Sample_Data, TheGameStartsOnIt) {
    Test_Dir dir;
    ASSERT_EQ(Sample_Data_Make("."), 1);
    ASSERT_EQ(Game_Init(640, 480, nullptr), 1);
    EXPECT_EQ(Game_Get_State(), STATE_INTRO);
    const std::vector<std::string> log = Lines(Test_Dir::Read("Game.log"));
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back(), "=== Initialized moving brush for intro ===");
    int oks = 0;
    for (const std::string& l : log) oks += l.find("- OK") != std::string::npos;
    EXPECT_EQ(oks, 8) << Test_Dir::Read("Game.log");
    EXPECT_EQ(Level_Count, 3);
    ASSERT_GE(Menu.table_num, 4);
    EXPECT_EQ(Menu_Enter_Table("vict_mnu"), 1);
    for (int t = 0; t < Menu.table_num; t++) {
        const Menu_Table& table = Menu.table[t];
        EXPECT_NE(Menu.bkgnd_img[table.bkgnd_index], nullptr) << table.title;
        // Centred on a 320 pixel wide screen, every line starts right of column 0 (which
        // the font never draws) and ends inside the screen.
        const int x0 = table.x_org + 320 / 2 - int(table.max_width * 5.5);
        EXPECT_GE(x0, 1) << table.title;
        EXPECT_LE(x0 + 11 * table.max_width, 320) << table.title;
    }
    Game_Shutdown();
}

// The emitter templates of every light kind load with their flare textures.
TEST(Sample_Data, ParticleTemplatesLoad) {
    Test_Dir dir;
    ASSERT_EQ(Sample_Data_Make("."), 1);
    ASSERT_EQ(Particles_Init("Particles.ini"), 1);
    for (int id : {1, 2, 4, 8, 16, 32}) {
        const Particle_System* e = Particles_Find_Emitter(id);
        ASSERT_NE(e, nullptr) << id;
        EXPECT_NE(e->Material.pTexture, nullptr) << id;
    }
    Particles_Free();
}

struct Loaded {
    Image* image;
    ~Loaded() { Image_Free(image); }
};

// Each HUD picture and its mask: the size the HUD expects at 640 x 480, and the mask
// covering exactly the drawn shapes (a mask turned upside down or shifted fails).
TEST(Sample_Data, HudImagesMatchTheirMasks) {
    Test_Dir dir;
    ASSERT_TRUE(Sample_Write_Images());
    struct Case {
        const char* image;
        const char* mask;
        int width, height;
    };
    for (const Case& c : {Case{"BigFont.jpg", "BigFont_Mask.tga", 540, 96},
                          Case{"Inv.jpg", "Inv_Mask.tga", 256, 96}}) {
        SCOPED_TRACE(c.image);
        Loaded image{Image_Load(c.image)}, mask{TGA_Load(c.mask)};
        ASSERT_NE(image.image, nullptr);
        ASSERT_NE(mask.image, nullptr);
        ASSERT_EQ(image.image->nWidth, c.width);
        ASSERT_EQ(image.image->nHeight, c.height);
        ASSERT_EQ(mask.image->nWidth, c.width);
        ASSERT_EQ(mask.image->nHeight, c.height);
        int covered = 0, mismatched = 0;
        for (int i = 0; i < c.width * c.height; i++) {
            const uint32_t p = image.image->pPixels[i];
            const int bright = std::max({int(p >> 16 & 255), int(p >> 8 & 255), int(p & 255)});
            const int alpha = int(mask.image->pPixels[i] & 255);
            if (alpha == 255) covered++;
            // JPEG blurs edges a little: compare only where the mask is sure.
            if ((alpha == 255 && bright < 40) || (alpha == 0 && bright > 80)) mismatched++;
        }
        EXPECT_GT(covered, c.width * c.height / 20);
        EXPECT_LT(mismatched, c.width * c.height / 200);
    }
    Loaded loading{Image_Load("Screen\\Loading.jpg")}, font{Image_Load("Font.bmp")};
    ASSERT_NE(loading.image, nullptr);
    EXPECT_EQ(loading.image->nWidth, 640);
    EXPECT_EQ(loading.image->nHeight, 480);
    ASSERT_NE(font.image, nullptr);
    EXPECT_EQ(font.image->nWidth, 176);
    EXPECT_EQ(font.image->nHeight, 78);
}

// Text painted into the pictures with the font's glyphs keeps their descenders.
TEST(Sample_Data, PaintedTextKeepsTheDescenders) {
    const int scale = 3;
    Pixels p(Paint_Text_Width("gy", scale), FONT_GLYPH_ROWS * scale);
    Paint_Text(p, 0, 0, "gy", scale, 0xFFFFFF);
    int below = 0;
    for (int y = (FONT_GLYPH_BASELINE + 1) * scale; y < p.height; y++)
        for (int x = 0; x < p.width; x++) below += p.at(x, y) != 0;
    // g and y each end in a hook of three glyph pixels and one more above it.
    EXPECT_EQ(below, 2 * 4 * scale * scale);
}

// The material's texture as the game finds it: ".pic" first, then ".atx".
int Load_Texture(const char* name, Material* material, bool* pic) {
    const std::string base = std::string("Textures\\") + name;
    *pic = Texture_Load_PIC((base + ".pic").c_str(), material) == 1;
    return *pic ? 1 : Texture_Load_ATX((base + ".atx").c_str(), material);
}

std::string Text(const char* file, const std::string& key) {
    char buffer[256] = {};
    char* p = buffer;
    return Ini_Read_String(file, key.c_str(), &p, sizeof buffer) == 1 ? buffer : "";
}

TEST(Sample_Data, LevelsLoadWithTexturesAndCompleteVisibility) {
    Test_Dir dir;
    ASSERT_TRUE(Sample_Write_World_Textures());
    ASSERT_TRUE(Sample_Write_Levels());
    int count = 0;
    ASSERT_EQ(Ini_Read_Int("Levels.ini", "Level_Count", &count), 1);
    ASSERT_EQ(count, 3);
    int cells_before = 0, pics = 0;
    for (int level = 0; level < count; level++) {
        const std::string name = Text("Levels.ini", "Level[" + std::to_string(level) + "].Name");
        SCOPED_TRACE(name);
        Maze* maze = Maze_Load(name.c_str(), 640, 480, nullptr);
        ASSERT_NE(maze, nullptr);
        EXPECT_GT(maze->nSectors, cells_before) << "levels grow";
        cells_before = maze->nSectors;
        const int start = int(maze->Start_Y) * maze->Width + int(maze->Start_X);
        EXPECT_NE(maze->szCells[start], '#') << "the start cell is open";
        for (int i = 0; i < maze->nSectors; i++) {
            const Sector& s = maze->pSectors[i];
            if (maze->szCells[i] == '#') {
                EXPECT_EQ(s.PVS_Num, 0);
                continue;
            }
            ASSERT_GT(s.PVS_Num, 0) << "cell " << i;
            bool self = false;
            for (int k = 0; k < s.PVS_Num; k++) self |= s.PVS[k] == &s;
            EXPECT_TRUE(self) << "cell " << i << " sees itself";
        }
        EXPECT_GE(maze->Material_Num, 6) << "several materials";
        for (int m = 0; m < maze->Material_Num; m++) {
            Material material = {};
            bool pic = false;
            EXPECT_EQ(Load_Texture(maze->pMaterialNames[m], &material, &pic), 1)
                << maze->pMaterialNames[m];
            pics += pic;
            Texture_Free(material.pTexture);
        }
        Maze_Free(maze);
    }
    EXPECT_GT(pics, 0) << "a texture is stored as .pic";
}

// The difficulty screen's sky is a box round the view: where two of its walls meet, the
// texture goes on from one into the other (same height, a whole number of repeats along),
// so that the corner shows no seam.
TEST(Sample_Data, SkyWallsMeetWithoutASeam) {
    const W3ds_Scene scene = Asset_Difficulty_Scene();
    const W3ds_Mesh* sky = nullptr;
    for (const W3ds_Mesh& m : scene.meshes)
        if (m.name == "SkyBox") sky = &m;
    ASSERT_NE(sky, nullptr);
    struct Corner {
        float x, y, z, u, v;
        size_t quad;
    };
    std::vector<Corner> walls;
    for (size_t q = 0; q + 4 <= sky->vertices.size() / 3; q += 4) {
        const float* z = &sky->vertices[q * 3 + 2];
        if (z[0] == z[3] && z[0] == z[6] && z[0] == z[9]) continue; // floor or ceiling
        for (size_t k = q; k < q + 4; k++)
            walls.push_back({sky->vertices[k * 3], sky->vertices[k * 3 + 1],
                             sky->vertices[k * 3 + 2], sky->mapping[k * 2], sky->mapping[k * 2 + 1],
                             q});
    }
    ASSERT_EQ(walls.size(), 16u);
    int shared = 0;
    for (const Corner& a : walls)
        for (const Corner& b : walls) {
            if (a.quad >= b.quad || a.x != b.x || a.y != b.y || a.z != b.z) continue;
            shared++;
            EXPECT_EQ(a.v, b.v) << a.x << " " << a.y << " " << a.z;
            EXPECT_EQ(a.u - b.u, std::round(a.u - b.u)) << a.x << " " << a.y << " " << a.z;
        }
    EXPECT_EQ(shared, 8); // two corners on each of the four upright edges
}

} // namespace
