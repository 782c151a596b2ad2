// The intro scene with "Intro.ini", whose lines write the game's title into the water,
// and the difficulty scene.
#include "assets/sample_data/sample_pieces.h"
#include "assets/scenes/scenes.h"

#include <cmath>
#include <map>

namespace {

using Stroke = std::vector<std::pair<float, float>>;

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

// "QUARROW" over "& VORDA" in the middle of the intro's 320 x 200 field, with a margin
// all round. The field takes 0.384 cells a unit across and 0.8 down, so letters 28
// units wide and 36 high come out about 11 x 29 cells in the water, and stand up
// better to a camera that looks along the surface.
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
                    line.push_back(int(std::lround(22 + 40 * i + x * 7)));
                    line.push_back(int(std::lround(58 + 48 * r + y * 6)));
                }
                lines.push_back(line);
            }
        }
    return lines;
}

} // namespace

// The scenes' textures are drawn with the world's (Lava, Rock, Sky, Stone).
bool Sample_Write_Screens() {
    return W3ds_Save("QWorld.3ds", W3ds_Write_Scene(Asset_Intro_Scene())) == 1 &&
           Sample_Save("Intro.ini", Asset_Intro_Ini(Title_Lines())) &&
           W3ds_Save("Difficulity.3ds", W3ds_Write_Scene(Asset_Difficulty_Scene())) == 1;
}
