// The intro scene with "Intro.ini", whose lines write the game's title into the water,
// and the difficulty scene.
#include "assets/sample_data/sample_pieces.h"
#include "assets/scenes/scenes.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace {

using Stroke = std::vector<std::pair<float, float>>;

// Where the title's letters go in "Intro.ini" units.
constexpr int kTitleLeft = -90, kTitleTop = 61, kLetterPitch = 60, kRowPitch = 42;

// Capitals drawn with strokes in a box 4 wide and 6 high, y downwards.
const std::map<char, std::vector<Stroke>>& Stroke_Font() {
    static const std::map<char, std::vector<Stroke>> font = {
        {'Q',
         {{{1, 0}, {3, 0}, {4, 1}, {4, 5}, {3, 6}, {1, 6}, {0, 5}, {0, 1}, {1, 0}},
          {{2.5f, 4}, {4, 6}}}},
        {'U', {{{0, 0}, {0, 5}, {1, 6}, {3, 6}, {4, 5}, {4, 0}}}},
        {'A', {{{0, 6}, {0, 2}, {2, 0}, {4, 2}, {4, 6}}, {{0, 3.5f}, {4, 3.5f}}}},
        {'R', {{{0, 6}, {0, 0}, {3, 0}, {4, 1}, {4, 2}, {3, 3}, {0, 3}}, {{2, 3}, {4, 6}}}},
        {'O', {{{1, 0}, {3, 0}, {4, 1}, {4, 5}, {3, 6}, {1, 6}, {0, 5}, {0, 1}, {1, 0}}}},
        {'W', {{{0, 0}, {1, 6}, {2, 3}, {3, 6}, {4, 0}}}},
        {'&',
         {{{4, 6},
           {1, 2},
           {1, 1},
           {2, 0},
           {3, 1},
           {3, 2},
           {0, 4},
           {0, 5},
           {1, 6},
           {2, 6},
           {4, 4}}}},
        {'V', {{{0, 0}, {2, 6}, {4, 0}}}},
        {'D', {{{0, 0}, {0, 6}, {2, 6}, {4, 4}, {4, 2}, {2, 0}, {0, 0}}}},
    };
    return font;
}

// "QUARROW" over "& VORDA" across the middle of the intro's field. The field takes 0.384
// cells a unit across and 0.8 down, so letters 44 units wide and 30 high come out about
// 17 x 24 cells; the lines reach past 0..320 across, still well inside the field.
std::vector<std::vector<int>> Title_Lines() {
    std::vector<std::vector<int>> lines;
    const char* rows[2] = {"QUARROW", "& VORDA"};
    for (int r = 0; r < 2; r++)
        for (int i = 0; rows[r][i]; i++) {
            const auto glyph = Stroke_Font().find(rows[r][i]);
            if (glyph == Stroke_Font().end()) continue;
            for (const Stroke& stroke : glyph->second) {
                std::vector<int> line;
                for (const auto& [x, y] : stroke) {
                    line.push_back(int(std::lround(kTitleLeft + kLetterPitch * i + x * 11)));
                    line.push_back(int(std::lround(kTitleTop + kRowPitch * r + y * 5)));
                }
                lines.push_back(line);
            }
        }
    return lines;
}

// The intro's water: the ripple field, 10 units a cell, its middle (where the title is)
// at (0, 0), repeated once more all round so that a camera looking far sees water too.
constexpr float kFieldSide = 2560;
constexpr int kWaterCells = 32; // grid cells a side

// The water's height: flat under the title, beyond it a slow swell. The offset-mapped
// surface takes its texture position from its normals, so the swell's slopes spread the
// texture over the water, which would otherwise show one texel wherever it is calm.
float Swell(float x, float y) {
    auto rise = [](float distance, float flat) {
        return std::clamp((distance - flat) / 480, 0.0f, 1.0f);
    };
    const float envelope = std::max(rise(std::fabs(x), 900), rise(std::fabs(y), 450));
    return envelope * 16 * (std::sin(x / 230 + 0.7f) + std::sin(y / 260 + x / 900));
}

// A grid of kWaterCells x kWaterCells squares over three field sides, seen from above,
// the field mapped onto it three times across and down.
W3ds_Mesh Water_Mesh() {
    W3ds_Mesh mesh = W3ds_Identity_Mesh("Water");
    constexpr int n = kWaterCells;
    const float side = 3 * kFieldSide, step = side / n;
    for (int j = 0; j <= n; j++)
        for (int i = 0; i <= n; i++) {
            const float x = -side / 2 + i * step, y = -side / 2 + j * step;
            mesh.vertices.insert(mesh.vertices.end(), {x, y, Swell(x, y)});
            mesh.mapping.insert(mesh.mapping.end(), {3.0f * i / n, 3.0f * j / n});
        }
    W3ds_Face_Group group{"Bump_Map", {}};
    for (int j = 0; j < n; j++)
        for (int i = 0; i < n; i++) {
            const uint16_t a = uint16_t(j * (n + 1) + i), b = uint16_t(a + 1),
                           c = uint16_t(a + n + 2), d = uint16_t(a + n + 1);
            group.faces.push_back(uint16_t(mesh.faces.size() / 3));
            mesh.faces.insert(mesh.faces.end(), {a, b, c});
            group.faces.push_back(uint16_t(mesh.faces.size() / 3));
            mesh.faces.insert(mesh.faces.end(), {a, c, d});
        }
    mesh.groups.push_back(group);
    return mesh;
}

W3ds_Scene Intro_Scene() {
    W3ds_Scene scene;
    scene.materials = {{"Bump_Map", "Lava.atx"}};
    scene.meshes.push_back(Water_Mesh());
    // The offset-mapped surface is lit by the lights' blue alone; high above, all of the
    // water gets nearly all of it.
    Asset_Scene_Light(scene, "Light01", {0, 0, 20000}, 1.0f, 1.0f, 1.0f);
    // A closed path: the camera looks down on the title at frame 0 (and 100), sweeps low
    // over the water and climbs back as the water settles into the title (the intro plays
    // frames 0 to 100 in 20 s, then 0 to 15 again). It looks at least 60 degrees down, so
    // the top of the picture never reaches the horizon.
    Asset_Scene_Path(scene, "Camera01",
                     {{0, {0, -113, 640}, {0, 0, 0}},
                      {12, {50, -100, 625}, {50, 13, 0}},
                      {30, {-700, -500, 420}, {-540, -340, 0}},
                      {50, {700, -300, 400}, {550, -150, 0}},
                      {66, {-40, -140, 650}, {-40, -27, 0}},
                      {84, {-30, -120, 645}, {-25, -7, 0}},
                      {100, {0, -113, 640}, {0, 0, 0}}});
    return scene;
}

} // namespace

// The scenes' textures are drawn with the world's (Lava, Sky, Stone).
bool Sample_Write_Screens() {
    return W3ds_Save("QWorld.3ds", W3ds_Write_Scene(Intro_Scene())) == 1 &&
           Sample_Save("Intro.ini", Asset_Intro_Ini(Title_Lines())) &&
           W3ds_Save("Difficulity.3ds", W3ds_Write_Scene(Asset_Difficulty_Scene())) == 1;
}
