// The world's textures, drawn by code: walls of brick, stone, wood and metal, floors of
// tiles and cobbles, ceilings of beams and vaults, and the objects' doors, pickups,
// spikes and exit, and the screens' lava, rock and sky. All tile seamlessly at
// 128 x 128.
#include "assets/sample_data/sample_paint.h"
#include "assets/sample_data/sample_pieces.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kSize = 128;

// Rows of bricks 32 x 16, every other row shifted by half a brick, 2 pixels of mortar.
Rgb Brick(int x, int y) {
    const int row = y / 16, shift = (row & 1) * 16;
    const int bx = (x + shift) % kSize, column = bx / 32;
    const int inX = bx % 32, inY = y % 16;
    const float grain = Paint_Fractal(x / 8.0f, y / 8.0f, kSize / 8, 3, 11);
    if (inX < 2 || inY < 2) {
        const Rgb mortar{150, 142, 128};
        return Rgb_Scale(mortar, 0.75f + 0.35f * grain);
    }
    const float tint = Paint_Random(column, row, 12);
    Rgb brick = Rgb_Mix(Rgb{168, 70, 44}, Rgb{128, 52, 38}, tint);
    float shade = 0.8f + 0.35f * grain;
    if (inY == 15 || inX == 31) shade *= 0.8f; // the lower and right edge in shadow
    if (inY == 2 || inX == 2) shade *= 1.1f;
    return Rgb_Scale(brick, shade);
}

// Large ashlar blocks 64 x 32, shifted on alternate rows, with dark joints.
Rgb Stone(int x, int y) {
    const int row = y / 32, shift = (row & 1) * 32;
    const int bx = (x + shift) % kSize, column = bx / 64;
    const int inX = bx % 64, inY = y % 32;
    const float n = Paint_Fractal(x / 16.0f, y / 16.0f, kSize / 16, 4, 21);
    const Rgb base = Rgb_Mix(Rgb{150, 150, 158}, Rgb{118, 122, 130}, Paint_Random(column, row, 22));
    if (inX < 2 || inY < 2) return Rgb_Scale(Rgb{70, 70, 74}, 0.8f + 0.3f * n);
    float shade = 0.75f + 0.45f * n;
    if (inY < 4 || inX < 4) shade *= 1.08f;
    if (inY > 29 || inX > 61) shade *= 0.85f;
    return Rgb_Scale(base, shade);
}

// Upright planks 16 wide with a grain that wanders along them.
Rgb Wood(int x, int y) {
    const int plank = x / 16, inX = x % 16;
    const float wobble = Paint_Noise(x / 16.0f, y / 32.0f, kSize / 16, 31) * 6;
    const float grain = 0.5f + 0.5f * std::sin((inX + wobble) * 1.3f + plank * 2.0f);
    const Rgb base = Rgb_Mix(Rgb{150, 100, 58}, Rgb{118, 76, 42}, Paint_Random(plank, 0, 32));
    float shade = 0.78f + 0.22f * grain;
    shade *= 0.9f + 0.2f * Paint_Fractal(x / 8.0f, y / 8.0f, kSize / 8, 2, 33);
    if (inX == 0) shade *= 0.45f;
    if (inX == 15) shade *= 0.75f;
    return Rgb_Scale(base, shade);
}

// Steel plates 64 x 64 with rivets near their corners and brushed streaks.
Rgb Metal(int x, int y) {
    const int inX = x % 64, inY = y % 64;
    const float streak = Paint_Noise(x / 32.0f, y / 2.0f, kSize / 2, 41);
    const Rgb base{128, 134, 146};
    float shade = 0.82f + 0.2f * streak;
    if (inX < 2 || inY < 2) shade = 0.45f;
    if (inX > 61 || inY > 61) shade *= 0.8f;
    for (int cx : {8, 56})
        for (int cy : {8, 56}) {
            const float dx = inX - cx + 0.5f, dy = inY - cy + 0.5f,
                        d = std::sqrt(dx * dx + dy * dy);
            if (d < 3.5f) shade = 1.15f - 0.12f * (dx + dy); // lit from the top left
        }
    return Rgb_Scale(base, shade);
}

// Square floor tiles 32 x 32 in two shades with grout lines.
Rgb Tiles(int x, int y) {
    const int tx = x / 32, ty = y / 32, inX = x % 32, inY = y % 32;
    const float n = Paint_Fractal(x / 8.0f, y / 8.0f, kSize / 8, 3, 51);
    if (inX < 2 || inY < 2) return Rgb_Scale(Rgb{92, 86, 78}, 0.8f + 0.3f * n);
    const Rgb light{176, 150, 118}, dark{150, 96, 70};
    Rgb base = ((tx + ty) & 1) ? dark : light;
    return Rgb_Scale(base, 0.82f + 0.25f * n);
}

// Cobbles: a tileable cell pattern, each cell a rounded stone, dark between them.
Rgb Cobble(int x, int y) {
    constexpr int cell = 16, cells = kSize / cell;
    const int cx = x / cell, cy = y / cell;
    float f1 = 1e9f, f2 = 1e9f;
    int nearest = 0;
    for (int j = -1; j <= 1; j++)
        for (int i = -1; i <= 1; i++) {
            const int gx = cx + i, gy = cy + j;
            const int wx = (gx % cells + cells) % cells, wy = (gy % cells + cells) % cells;
            const float px = gx * cell + 3 + 10 * Paint_Random(wx, wy, 61);
            const float py = gy * cell + 3 + 10 * Paint_Random(wx, wy, 62);
            const float d = std::hypot(px - x, py - y);
            if (d < f1) {
                f2 = f1;
                f1 = d;
                nearest = wy * cells + wx;
            } else if (d < f2) {
                f2 = d;
            }
        }
    const float edge = std::clamp((f2 - f1) / 4.0f, 0.0f, 1.0f);
    const Rgb stone = Rgb_Mix(Rgb{136, 130, 120}, Rgb{104, 104, 110}, Paint_Random(nearest, 0, 63));
    const float n = Paint_Fractal(x / 8.0f, y / 8.0f, kSize / 8, 3, 64);
    return Rgb_Mix(Rgb{40, 38, 36}, Rgb_Scale(stone, (0.8f + 0.3f * n) * (1.05f - 0.01f * f1)),
                   edge);
}

// Ceiling boards across, with a dark beam every 64 pixels.
Rgb Beams(int x, int y) {
    const int inY = y % 64;
    const float grain = Paint_Noise(x / 2.0f, y / 16.0f, kSize / 2, 71);
    if (inY < 12) {
        float shade = 0.55f + 0.15f * grain;
        if (inY == 0 || inY == 11) shade *= 0.6f;
        return Rgb_Scale(Rgb{110, 70, 40}, shade);
    }
    const int board = (inY - 12) / 13;
    float shade = 0.75f + 0.2f * grain + 0.1f * Paint_Random(board, y / 64, 72);
    if ((inY - 12) % 13 == 0) shade *= 0.55f;
    return Rgb_Scale(Rgb{150, 108, 68}, shade);
}

// A vault of small dark stones, 16 x 8, shifted on alternate rows.
Rgb Vault(int x, int y) {
    const int row = y / 8, shift = (row & 1) * 8;
    const int bx = (x + shift) % kSize, inX = bx % 16, inY = y % 8;
    const float n = Paint_Fractal(x / 8.0f, y / 8.0f, kSize / 8, 3, 81);
    if (inX == 0 || inY == 0) return Rgb_Scale(Rgb{50, 48, 52}, 0.9f + 0.2f * n);
    const Rgb base = Rgb_Mix(Rgb{112, 108, 118}, Rgb{88, 86, 96}, Paint_Random(bx / 16, row, 82));
    return Rgb_Scale(base, 0.8f + 0.35f * n);
}

// A door of upright planks with two bands of the given metal and a lock plate.
Rgb Door_With(int x, int y, Rgb band) {
    const bool in_band = (y >= 18 && y < 30) || (y >= 98 && y < 110);
    const bool plate = x >= 96 && x < 112 && y >= 56 && y < 76;
    if (in_band || plate) {
        const float n = Paint_Noise(x / 4.0f, y / 4.0f, kSize / 4, 101);
        float shade = 0.8f + 0.25f * n;
        const int edge = in_band ? (y - 18) % 80 : y - 56;
        if (edge < 2) shade *= 1.2f;
        if ((in_band && edge > 9) || (plate && (y > 73 || x > 109))) shade *= 0.7f;
        if (plate && x >= 102 && x < 106 && y >= 62 && y < 70) shade = 0.15f; // keyhole
        if (in_band && x % 32 == 6 && edge > 3 && edge < 8) shade = 1.3f;     // rivets
        return Rgb_Scale(band, shade);
    }
    return Rgb_Scale(Wood(x, y), 0.85f);
}

Rgb Door_Iron(int x, int y) {
    return Door_With(x, y, {70, 70, 76});
}
Rgb Door_Copper(int x, int y) {
    return Door_With(x, y, {200, 110, 56});
}
Rgb Door_Steel(int x, int y) {
    return Door_With(x, y, {170, 190, 220});
}
Rgb Door_Gold(int x, int y) {
    return Door_With(x, y, {240, 196, 60});
}

// A bevelled face of one colour: light along the top and left, dark along the bottom
// and right, a little noise.
Rgb Bevel(int x, int y, Rgb colour, uint32_t seed) {
    float shade = 0.85f + 0.2f * Paint_Fractal(x / 8.0f, y / 8.0f, kSize / 8, 3, seed);
    if (x < 10 || y < 10) shade *= 1.2f;
    if (x >= kSize - 10 || y >= kSize - 10) shade *= 0.7f;
    return Rgb_Scale(colour, shade);
}

Rgb Health(int x, int y) {
    const bool cross =
        (x >= 48 && x < 80 && y >= 20 && y < 108) || (y >= 48 && y < 80 && x >= 20 && x < 108);
    return Bevel(x, y, cross ? Rgb{220, 30, 30} : Rgb{230, 230, 224}, 111);
}
Rgb Gold(int x, int y) {
    return Bevel(x, y, {240, 190, 50}, 112);
}
Rgb Key_Copper(int x, int y) {
    return Bevel(x, y, {210, 118, 60}, 113);
}
Rgb Key_Steel(int x, int y) {
    return Bevel(x, y, {170, 190, 222}, 114);
}
Rgb Key_Gold(int x, int y) {
    return Bevel(x, y, {250, 210, 70}, 115);
}

// Rows of steel spikes, their tips bright, on a dark plate.
Rgb Spikes(int x, int y) {
    const float cx = x % 16 - 7.5f, cy = y % 16 - 7.5f, r = std::sqrt(cx * cx + cy * cy);
    if (r < 6) return Rgb_Scale(Rgb{190, 190, 200}, 1.2f - r / 7);
    return Rgb_Scale(Rgb{70, 40, 36},
                     0.7f + 0.3f * Paint_Noise(x / 8.0f, y / 8.0f, kSize / 8, 121));
}

// Glowing green rings round a bright middle: the way out.
Rgb Exit(int x, int y) {
    const float dx = x - 63.5f, dy = y - 63.5f, r = std::sqrt(dx * dx + dy * dy);
    const float ring = 0.5f + 0.5f * std::cos(r * 0.45f);
    const float glow = std::max(0.0f, 1.0f - r / 64);
    return Rgb_Mix(Rgb{20, 40, 30}, Rgb{120, 255, 160}, std::min(1.0f, ring * glow + glow * glow));
}

// Molten rock in bands across the rows, for the intro's rippling surface. Its offsets
// move the lookups mostly up and down a few rows, so waves and the title's lines show as
// shifts between the bright bands and the glowing red between them; no band is dark.
Rgb Lava(int x, int y) {
    const float warp = 4 * Paint_Fractal(x / 16.0f, y / 16.0f, kSize / 16, 3, 141);
    const float wave = 0.5f + 0.5f * std::cos((float(y) + warp) * 6.2831853f / 16);
    const float grain = 0.9f + 0.2f * Paint_Noise(x / 4.0f, y / 4.0f, kSize / 4, 142);
    return Rgb_Scale(Rgb_Mix(Rgb{170, 52, 14}, Rgb{255, 222, 120}, wave * wave), grain);
}

// An evening sky with soft clouds.
Rgb Sky(int x, int y) {
    const float cloud = Paint_Fractal(x / 32.0f, y / 32.0f, kSize / 32, 4, 161);
    const float c = std::clamp((cloud - 0.45f) * 2.5f, 0.0f, 1.0f);
    return Rgb_Mix(Rgb{40, 60, 120}, Rgb{200, 190, 210}, c);
}

struct World_Texture {
    const char* name;
    Rgb (*pixel)(int x, int y);
    std::vector<Rgb> colours; // the palette's colours, each in shades
    bool pic;                 // ".pic" rather than ".atx"
};

const std::vector<World_Texture>& Table() {
    static const std::vector<World_Texture> table = {
        {"Brick", Brick, {{168, 70, 44}, {150, 142, 128}, {128, 52, 38}}, false},
        {"Stone", Stone, {{150, 150, 158}, {118, 122, 130}, {70, 70, 74}}, true},
        {"Wood", Wood, {{150, 100, 58}, {118, 76, 42}}, false},
        {"Metal", Metal, {{128, 134, 146}, {150, 156, 168}}, false},
        {"Tiles", Tiles, {{176, 150, 118}, {150, 96, 70}, {92, 86, 78}}, false},
        {"Cobble", Cobble, {{136, 130, 120}, {104, 104, 110}, {40, 38, 36}}, true},
        {"Beams", Beams, {{150, 108, 68}, {110, 70, 40}}, false},
        {"Vault", Vault, {{112, 108, 118}, {88, 86, 96}, {50, 48, 52}}, false},
        // The objects' materials, loaded from the same folder.
        {"Door", Door_Iron, {{150, 100, 58}, {118, 76, 42}, {70, 70, 76}}, false},
        {"Door_1", Door_Copper, {{150, 100, 58}, {118, 76, 42}, {200, 110, 56}}, false},
        {"Door_2", Door_Steel, {{150, 100, 58}, {118, 76, 42}, {170, 190, 220}}, false},
        {"Door_3", Door_Gold, {{150, 100, 58}, {118, 76, 42}, {240, 196, 60}}, false},
        {"Health", Health, {{220, 30, 30}, {230, 230, 224}}, false},
        {"Gold", Gold, {{240, 190, 50}}, false},
        {"Key_Copper", Key_Copper, {{210, 118, 60}}, false},
        {"Key_Steel", Key_Steel, {{170, 190, 222}}, false},
        {"Key_Gold", Key_Gold, {{250, 210, 70}}, false},
        {"Spikes", Spikes, {{190, 190, 200}, {70, 40, 36}}, false},
        {"Exit", Exit, {{120, 255, 160}, {20, 40, 30}}, false},
        // The intro's and the difficulty screen's.
        {"Lava", Lava, {{255, 140, 40}, {255, 222, 120}, {170, 52, 14}}, false},
        {"Sky", Sky, {{40, 60, 120}, {200, 190, 210}}, false},
    };
    return table;
}

} // namespace

const std::vector<std::string>& Sample_World_Materials() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n;
        for (const World_Texture& t : Table()) n.push_back(t.name);
        return n;
    }();
    return names;
}

bool Sample_Write_World_Textures() {
    for (const World_Texture& t : Table()) {
        const Picture picture = Picture_Draw(kSize, kSize, t.pixel);
        const std::vector<uint32_t> palette = Palette_Shades(t.colours, 16);
        const std::string name = std::string("Textures/") + t.name;
        const bool ok = t.pic ? Sample_Save(name + ".pic", Texture_PIC_Bytes(picture, palette))
                              : Sample_Save(name + ".atx", Texture_ATX_Bytes({picture}, palette));
        if (!ok) return false;
    }
    return true;
}
