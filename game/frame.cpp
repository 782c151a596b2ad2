/*
 * Draws one frame of play into a 32-bit frame buffer. The span buffer is cleared and the particle
 * systems of the visible cells are stepped. The world meshes and object models of the player's
 * visible cells are rasterised, and what no span covers is zeroed. Particles, the HUD and any fade
 * are then drawn over that, in that order. Each step reads the player, maze and world globals set
 * by level loading, and every pass that needs a view rebuilds it from the player's pose and pitch.
 */
#include "game/frame.h"

#include "common/clock.h"
#include "display/font.h"
#include "game/game.h"
#include "game/levels.h"
#include "game/objects.h"
#include "game/player.h"
#include "images/image.h"
#include "images/screen.h"
#include "models/model.h"
#include "particles/particles.h"
#include "render/render.h"
#include "world/maze.h"
#include "world/object.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

// The player's view turned by his pitch.
void Player_View_Matrix(Matrix* view) {
    *view = pPlayer->mView;
    Matrix_Rotate_X(view, pPlayer->fPitch);
}

// A single-precision factor times an int, plus one half in double, truncated: the HUD's
// measures.
int Scaled(int value, float factor) {
    // Rounds to nearest for non-negative values: 640 at 0.05 gives 32 plus one half, truncated to
    // 32.
    return (int)((double)value * (double)factor + 0.5);
}

void Draw_Mesh(const Mesh* mesh, const Matrix* view) {
    Raster_Draw_Mesh(&mesh->mMatrix, view, mesh, pWorld->pMaterials, pWorld->nMaterials);
}

// The objects of the visible cells that are still in the world and carry a particle
// system.
template <typename Visit> void Visible_Lights(Visit visit) {
    // With no level loaded, or the player in no sector, no object is visited.
    if (!bLevelLoaded) return;
    const Sector* sector = Player_Sector();
    if (!sector) return;
    for (int i = 0; i < sector->PVS_Num; i++) {
        Object* object = Objects_In_Sector(sector->PVS[i]->nIndex);
        if (!object || object->Animation == ANIM_PICKED) continue;
        if (object->Lightparticle == LIGHT_NONE) continue;
        visit(object);
    }
}

void Fade(uint32_t* frame) {
    // In 64 bits: after a pause of hours the product no longer fits an int.
    const int64_t elapsed = Clock_Since(Clock_Now(), nFadeStart);
    // The frame that passes the fade's end is still drawn, at the fade's last level.
    if (elapsed > FADE_TIME) GameState = STATE_LEVEL_END;
    // d falls from 256 to 0 over FADE_TIME and is clamped to 0..255; at 2500 ms it is 256 - 128 =
    // 128, which halves every channel.
    int64_t d = 256 + (-elapsed * 256) / FADE_TIME;
    d = d < 0 ? 0 : (d > 255 ? 255 : d);
    // Towards white the channels rise by the same amount; the sum stays below 255.
    uint32_t lift = nFadeMode == FADE_EXIT ? (uint32_t)(((255 - d) * 255) >> 8) : 0;
    size_t count = (size_t)Screen.nWidth * (size_t)Screen.nHeight;
    for (size_t i = 0; i < count; i++) {
        uint32_t p = frame[i];
        // With d = 128 an exit fade lifts each channel by (127 * 255) >> 8 = 126, so a full
        // channel becomes 127 + 126 = 253.
        uint32_t r = ((((p >> 16) & 0xFF) * (uint32_t)d) >> 8) + lift;
        uint32_t g = ((((p >> 8) & 0xFF) * (uint32_t)d) >> 8) + lift;
        uint32_t b = (((p & 0xFF) * (uint32_t)d) >> 8) + lift;
        // The top byte of every pixel is written as zero.
        frame[i] = (r << 16) | (g << 8) | b;
    }
}

} // namespace

void World_Draw() {
    if (!pPlayer || !pLevel || !pWorld) return;
    Matrix view;
    Player_View_Matrix(&view);
    const Sector* sector = Player_Sector();
    // Outside the grid or in a '#' cell there are no visible cells to use, so every world mesh is
    // drawn and no object is.
    if (!sector || pLevel->szCells[sector->nIndex] == '#') {
        for (int i = 0; i < pWorld->nMeshes; i++) Draw_Mesh(&pWorld->pMeshes[i], &view);
        return;
    }
    for (int i = 0; i < sector->PVS_Num; i++) {
        int index = sector->PVS[i]->nIndex;
        // A cell's index doubles as its mesh index; a cell past the mesh count draws nothing.
        if (index < pWorld->nMeshes) Draw_Mesh(&pWorld->pMeshes[index], &view);
    }
    for (int i = 0; i < sector->PVS_Num; i++) {
        const Object* object = Objects_In_Sector(sector->PVS[i]->nIndex);
        if (!object || object->Animation == ANIM_PICKED) continue;
        const Model* shown = object->pShownModel;
        // Only the first mesh of an object's shown model is drawn, with the world's materials.
        if (shown && shown->nMeshes > 0) Draw_Mesh(&shown->pMeshes[0], &view);
    }
}

void Objects_Update_Particles() {
    Visible_Lights([](Object* object) { Particles_Update_System(object->nParticleSystem); });
}

void Objects_Draw_Particles(uint32_t* frame) {
    if (!pPlayer) return;
    Matrix view;
    Player_View_Matrix(&view);
    Visible_Lights(
        [&](Object* object) { Particles_Draw_System(object->nParticleSystem, frame, &view); });
}

namespace {

// Image_Blend_Masked of the image by its mask, from the premultiplied copy when there is
// one: the same bytes.
void Blend_HUD(uint32_t* frame, int x, int y, const Image* image, const Image* mask,
               const Image* blend, int sx, int width) {
    if (blend)
        Image_Blend_Premultiplied(frame, x, y, blend, sx, 0, width, image->nHeight);
    else
        Image_Blend_Masked(frame, x, y, image, mask, sx, 0, width, image->nHeight);
}

} // namespace

void HUD_Draw(uint32_t* frame) {
    int cx = Screen.nWidth / 2;
    int y0 = (Screen.nHeight * 85) / 100;
    if (pBigFont && pBigFontMask) {
        // The font strip holds the ten digits side by side, each a tenth of its width.
        int w = Scaled(pBigFont->nWidth, 0.1f);
        char text[16];
        // Health is right-aligned in three characters and never below 0, and spaces are skipped.
        // For 57 the text is " 57": '5' starts half a glyph left of centre and '7' half a glyph
        // right of it.
        snprintf(text, sizeof text, "%3d", nHealth < 1 ? 0 : nHealth);
        const int places[3] = {3, 1, -1};
        for (int c = 0; c < 3 && text[c]; c++) {
            if (text[c] < '0' || text[c] > '9') continue;
            int g = text[c] - '0';
            int x = cx - Scaled(pBigFont->nWidth * places[c], 0.05f);
            Blend_HUD(frame, x, y0 - pBigFont->nHeight / 2, pBigFont, pBigFontMask, pBigFontBlend,
                      Scaled(pBigFont->nWidth * g, 0.1f), w);
        }
    }
    if (pInv && pInvMask) {
        // The inventory strip holds four icons, each a quarter of its width, and slot i shows icon
        // i.
        int s = Scaled(pInv->nWidth, 0.25f);
        for (int i = 0; i < 4; i++) {
            if (Inventory[i] == 0) continue;
            // Slots 0 and 1 run from the left edge and 2 and 3 from the right, 10 pixels apart;
            // with s = 40 on a 640-wide screen, slot 2 starts at 540 and slot 3 at 590.
            int x = i < 2 ? 10 + i * (s + 10) : Screen.nWidth - (4 - i) * (s + 10);
            int y = y0 - pInv->nHeight / 2;
            Blend_HUD(frame, x, y, pInv, pInvMask, pInvBlend, i * s, s);
            char text[16];
            snprintf(text, sizeof text, "%d", Inventory[i]);
            int length = (int)strlen(text);
            // The count is centred under its icon at 11 pixels per character.
            Font_Print_Add(text, x + s / 2 - (11 * length) / 2, y + pInv->nHeight, frame);
        }
    }
}

void Game_Draw_Frame(uint32_t* frame) {
    SBuffer_Clear();
    Objects_Update_Particles();
    World_Draw();
    SBuffer_Flush_Zero_Gaps(frame); // the frame comes uncleared
    // Particles come after the flush so they are drawn over the finished world, and the fade comes
    // last so it covers the HUD too.
    Objects_Draw_Particles(frame);
    HUD_Draw(frame);
    if (nFadeMode != FADE_NONE) Fade(frame);
}

void Game_Pause() {
    GameState = STATE_MENU;
}
