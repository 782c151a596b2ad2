/*
 * Draws a camera-space point as a square sprite: it projects the centre and side, clips the square
 * to the screen in double precision, then walks the rows with 16.16 texel coordinates. Each row is
 * first offered to the S-buffer and skipped when hidden; every pixel of a visible row gets the
 * point-sampled texel colour added with per-channel saturation.
 */
#include "render/render.h"

#include <cmath>

#include "images/texture.h"
#include "render/raster.h"
#include "render/sbuffer.h"

namespace {

// 16.16 of a float, truncated toward zero and kept modulo 2^32: the texel lookup only
// uses the low bits, and stepping wraps there instead of overflowing.
uint32_t Fixed_16_16(float value) {
    const double f = (double)(value * 65536.0f);
    // NaN, infinity and values beyond the int64 range give 0 instead of reaching the cast; for
    // example 1.5 gives 98304 and -0.5 gives 0xFFFF8000.
    if (!(std::fabs(f) < 9.0e18)) return 0;
    return (uint32_t)(int64_t)f;
}

uint32_t Add_Saturated(uint32_t pixel, uint32_t colour) {
    // Channels are summed in 32 bits and clamped to 255, so a red of 200 plus 100 gives 255; the
    // top byte of the result is always 0.
    uint32_t r = ((pixel >> 16) & 255) + ((colour >> 16) & 255);
    uint32_t g = ((pixel >> 8) & 255) + ((colour >> 8) & 255);
    uint32_t b = (pixel & 255) + (colour & 255);
    if (r > 255) r = 255;
    if (g > 255) g = 255;
    if (b > 255) b = 255;
    return (r << 16) | (g << 8) | b;
}

} // namespace

void Raster_Draw_Sprite(const Texture* texture, float x, float y, float z, float size,
                        uint32_t* frame) {
    if (!bRasterReady || !pSBuffer || !frame || !texture) return;
    if (!texture->pCurFrame || !texture->pCurFrame->pLevels || !texture->pPalette) return;
    if (!texture->pMipMaskU || !texture->pMipMaskV || !texture->pMipShiftV) return;
    const uint16_t* texels = texture->pCurFrame->pLevels[0];
    if (!texels) return;
    if (!(z >= 0.1f)) return; // also NaN

    const int W = nRasterWidth, H = nRasterHeight;
    const float sx = fProjection * x / z + (float)(W >> 1);
    const float sy = fProjection * y / z + (float)(H >> 1);
    const float side = fProjection * size / z;
    if (!(side > 0.0f) || !std::isfinite(side)) return;
    const float half = side * 0.5f;

    // The bounds stay in floating point until they are clipped to the screen, so no
    // projection result reaches an int unchecked.
    const float fx0 = sx - half, fx1 = sx + half, fy0 = sy - half, fy1 = sy + half;
    if (!std::isfinite(fx0) || !std::isfinite(fx1) || !std::isfinite(fy0) || !std::isfinite(fy1))
        return;
    // Truncation moves each edge toward zero, and the left and top clamp to 0 and the right and
    // bottom to the frame size before any conversion to int.
    const double x0 = std::trunc((double)fx0), x1 = std::trunc((double)fx1);
    const double y0 = std::trunc((double)fy0), y1 = std::trunc((double)fy1);
    const double cs = x0 > 0.0 ? x0 : 0.0, ce = x1 < W ? x1 : (double)W;
    const double rs = y0 > 0.0 ? y0 : 0.0, re = y1 < H ? y1 : (double)H;
    if (cs >= ce || rs >= re) return;
    const int col_start = (int)cs, col_end = (int)ce;
    const int row_start = (int)rs, row_end = (int)re;

    // Texels per screen pixel: a 64-texel-wide texture drawn over a 128-pixel side gives 0.5.
    const float du = (float)texture->nWidth / side;
    const float dv = (float)texture->nHeight / side;
    // Starts past the columns clipped off the left: with x0 = -10 and du = 0.5 the first drawn
    // column reads texel 5 (0x50000).
    const uint32_t u_start = Fixed_16_16((float)(cs - x0) * du);
    uint32_t v = Fixed_16_16((float)(rs - y0) * dv);
    const uint32_t u_step = Fixed_16_16(du), v_step = Fixed_16_16(dv);

    const uint32_t mask_u = (uint32_t)texture->pMipMaskU[0];
    const uint32_t mask_v = (uint32_t)texture->pMipMaskV[0];
    const int shift_v = texture->pMipShiftV[0];
    const Shade_Ramp* palette = texture->pPalette;

    Span row{};
    row.fInvZ0 = 1.0f / z;
    row.fInvZDx = 0.0f;
    for (int ry = row_start; ry < row_end; ry++, v += v_step) {
        // The query may move the start; every row is asked about its full width.
        row.nXStart = col_start;
        row.nXEnd = col_end;
        // A hidden row is skipped, but the loop header still advances v, so later rows keep their
        // place in the texture.
        if (!SBuffer_Is_Visible(&row, &pSBuffer[ry])) continue;
        const uint16_t* line = texels + ((v >> shift_v) & mask_v);
        // The row offset is multiplied in size_t so that large frames do not overflow int.
        uint32_t* out = frame + (size_t)ry * (size_t)W;
        uint32_t u = u_start;
        for (int cx = col_start; cx < col_end; cx++, u += u_step) {
            const uint32_t colour = palette[line[(u >> 16) & mask_u]].entry[15];
            out[cx] = Add_Saturated(out[cx], colour);
        }
    }
}
