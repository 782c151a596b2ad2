// The start-up images: the bitmap font, the HUD digits and inventory icons with their
// blend masks, and the loading screen. They are drawn at their sizes on a 640 x 480
// screen, so there they are shown unscaled.
#include "assets/sample_data/sample_paint.h"
#include "assets/sample_data/sample_pieces.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

constexpr int kDigitWidth = 54, kDigitHeight = 96;
constexpr int kIconWidth = 64, kIconHeight = 96;

// A grey 24-bit TGA: every channel holds the mask value, so the reader's channel order
// does not matter.
bool Save_Mask(const std::string& name, const std::vector<uint8_t>& alpha, int w, int h) {
    Pixels p(w, h);
    for (size_t i = 0; i < alpha.size(); i++) p.data[i] = alpha[i] * 0x010101u;
    Tga_Options options;
    const std::vector<uint8_t> bytes = Tga_Bytes(p, options);
    return Sample_Save(name, std::string(bytes.begin(), bytes.end()));
}

// The digits 0 to 9 side by side: the font's glyphs (5 x 7, digits stand on the baseline)
// blown up to 9 x 12 blocks with a bevel, gold at the top shading to orange, on black.
bool Write_Big_Font() {
    const int w = kDigitWidth * 10, h = kDigitHeight;
    Pixels image(w, h);
    std::vector<uint8_t> mask(size_t(w) * h, 0);
    constexpr int sx = 9, sy = 12, ox = (kDigitWidth - 5 * sx) / 2,
                  oy = (kDigitHeight - 7 * sy) / 2;
    for (int d = 0; d < 10; d++) {
        auto bit = [&](int gx, int gy) { return Paint_Glyph_Bit('0' + d, gx, gy); };
        for (int y = 0; y < h; y++)
            for (int x = 0; x < kDigitWidth; x++) {
                const int px = x - ox, py = y - oy;
                if (px < 0 || py < 0 || px >= 5 * sx || py >= 7 * sy) continue;
                const int gx = px / sx, gy = py / sy, inX = px % sx, inY = py % sy;
                if (!bit(gx, gy)) continue;
                const float t = float(y) / float(h);
                Rgb c = Rgb_Mix(Rgb{255, 226, 120}, Rgb{230, 96, 20}, t);
                // Bevel: the edges of a block lit where no neighbour continues it.
                if (inY < 2 && !(gy > 0 && bit(gx, gy - 1))) c = Rgb_Scale(c, 1.25f);
                if (inX < 2 && !(gx > 0 && bit(gx - 1, gy))) c = Rgb_Scale(c, 1.12f);
                if (inY >= sy - 2 && !(gy < 6 && bit(gx, gy + 1))) c = Rgb_Scale(c, 0.6f);
                if (inX >= sx - 2 && !(gx < 4 && bit(gx + 1, gy))) c = Rgb_Scale(c, 0.75f);
                const size_t at = size_t(y) * w + d * kDigitWidth + x;
                image.data[at] = Rgb_Pack(c);
                mask[at] = 255;
            }
    }
    return Sample_Save_Jpeg("BigFont.jpg", image) && Save_Mask("BigFont_Mask.tga", mask, w, h);
}

// Coverage of a shape at a pixel, sampled 4 x 4 times, so the icons have soft edges.
float Coverage(const std::function<bool(float x, float y)>& inside, int x, int y) {
    int n = 0;
    for (int j = 0; j < 4; j++)
        for (int i = 0; i < 4; i++) n += inside(x + (i + 0.5f) / 4, y + (j + 0.5f) / 4);
    return n / 16.0f;
}

bool Key_Shape(float x, float y) {
    const float dx = x - 32, dy = y - 28, r = std::sqrt(dx * dx + dy * dy);
    if (r <= 15 && r >= 7) return true;                        // the bow
    if (x >= 28 && x <= 36 && y >= 40 && y <= 84) return true; // the shaft
    if (x >= 36 && x <= 46 && y >= 62 && y <= 68) return true; // two bits
    if (x >= 36 && x <= 44 && y >= 74 && y <= 80) return true;
    return false;
}

bool Gem_Shape(float x, float y) {
    // A cut stone: a crown above a pointed pavilion.
    const float dx = std::fabs(x - 32);
    if (y >= 30 && y <= 42) return dx <= 14 + (y - 30) * 0.5f;
    if (y > 42 && y <= 78) return dx <= 20 * (78 - y) / 36;
    return false;
}

// Four icons side by side: keys of kinds 1, 2 and 3 (copper, steel, gold) and the
// points (an emerald).
bool Write_Inventory() {
    const int w = kIconWidth * 4, h = kIconHeight;
    Pixels image(w, h);
    std::vector<uint8_t> mask(size_t(w) * h, 0);
    const Rgb colours[4] = {{214, 120, 60}, {176, 196, 226}, {250, 206, 64}, {60, 210, 110}};
    for (int icon = 0; icon < 4; icon++) {
        const auto shape = icon < 3 ? Key_Shape : Gem_Shape;
        for (int y = 0; y < h; y++)
            for (int x = 0; x < kIconWidth; x++) {
                const float a = Coverage(shape, x, y);
                if (a <= 0) continue;
                // Lit from the top left: a highlight fading down and to the right.
                const float light = 1.15f - 0.5f * (float(x) / kIconWidth + float(y) / h) * 0.6f;
                Rgb c = Rgb_Scale(colours[icon], light);
                if (icon == 3 && y > 42 && int(x) % 8 < 1) c = Rgb_Scale(c, 0.7f); // facets
                const size_t at = size_t(y) * w + icon * kIconWidth + x;
                image.data[at] = Rgb_Pack(c);
                mask[at] = uint8_t(std::lround(a * 255));
            }
    }
    return Sample_Save_Jpeg("Inv.jpg", image) && Save_Mask("Inv_Mask.tga", mask, w, h);
}

// Dark stone with the title in the middle; the bottom stays dark for the progress bars
// drawn over it.
bool Write_Loading_Screen() {
    const int w = 640, h = 480;
    Pixels image(w, h);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            const float n = Paint_Fractal(x / 32.0f, y / 32.0f, 20, 4, 91);
            const float fall = 1.0f - std::fabs(y - 200.0f) / 400.0f;
            image.at(x, y) = Rgb_Pack(Rgb_Scale(Rgb{60, 44, 36}, (0.5f + 0.6f * n) * fall));
        }
    const std::string title = "QUARROW & VORDA";
    const int scale = 6, tw = Paint_Text_Width(title, scale);
    Paint_Text(image, (w - tw) / 2 + 4, 164, title, scale, 0x301808);
    Paint_Text(image, (w - tw) / 2, 160, title, scale, 0xF0B040);
    const std::string line = "Loading";
    Paint_Text(image, (w - Paint_Text_Width(line, 3)) / 2, 240, line, 3, 0xC08850);
    return Sample_Save_Jpeg("Screen/Loading.jpg", image);
}

} // namespace

bool Sample_Write_Images() {
    const std::vector<uint8_t> font = Font_Bmp_Bytes([](int) { return 0xFFF0D0u; });
    return Sample_Save("Font.bmp", std::string(font.begin(), font.end())) && Write_Big_Font() &&
           Write_Inventory() && Write_Loading_Screen();
}
