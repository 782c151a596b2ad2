/*
 * Loads each material's texture by its name in a directory, trying a .pic file and then an .atx
 * one, and stops at the first material for which neither loads. The progress form redraws a
 * bracketed bar and a centred caption on the locked display before each material. Texture_Animate
 * advances the current frame of each animated texture by the millisecond clock.
 */
#include "models/model_textures.h"

#include "common/clock.h"
#include "display/display.h"
#include "display/font.h"
#include "images/texture.h"
#include "images/texture_files.h"
#include "models/model.h"
#include "platform/win32.h"

#include <cstdint>
#include <cstring>
#include <string>

namespace {

// Font cells are 11 pixels apart.
constexpr int kCharStep = 11;

// A nameless material has nothing to look up and counts as a failed load; a null directory leaves
// names as they stand.
int Load_One(Material* material, const char* directory) {
    if (!material->szName) {
        material->pTexture = nullptr;
        return 0;
    }
    std::string base = std::string(directory ? directory : "") + material->szName;
    if (Texture_Load_PIC((base + ".pic").c_str(), material) == 1) return 1;
    if (Texture_Load_ATX((base + ".atx").c_str(), material) == 1) return 1;
    material->pTexture = nullptr;
    return 0;
}

struct Progress_Screen {
    int width, height;
    std::string bar; // "[" fill "]"
    const char* caption;

    void Draw() const {
        uint32_t* frame = nullptr;
        if (!DD_Lock(&frame) || !frame) return;
        if (width > 0 && height > 0)
            std::memset(frame, 0, size_t(width) * size_t(height) * sizeof(uint32_t));
        // Centred on the bar's width in font cells, in 64 bits, so a bar wider than the screen
        // gives a negative x instead of overflowing.
        int bar_x = int((int64_t(width) - int64_t(kCharStep) * int64_t(bar.size())) / 2);
        Font_Print(bar.c_str(), bar_x, height - 80, frame);
        // A caption wider than the screen would start far off its right edge: it is
        // not drawn.
        int64_t text = int64_t(kCharStep) * int64_t(std::strlen(caption));
        if (text <= width) Font_Print(caption, int((width - text) / 2), height - 50, frame);
        DD_Flip();
    }
};

} // namespace

int Texture_Load_Materials_Progress(Model* model, const char* directory, const char* caption) {
    if (!model) return 0;
    Progress_Screen screen{nTexScreenWidth, nTexScreenHeight, {}, caption ? caption : ""};
    // At least the two brackets, however narrow the screen.
    int k = (screen.width - 80) / kCharStep;
    if (k < 2) k = 2;
    // Example: a width of 640 gives k = 560 / 11 = 50 cells, 48 of them fill.
    int fill = k - 2;
    screen.bar.assign(size_t(fill) + 2, ' ');
    screen.bar.front() = '[';
    screen.bar.back() = ']';
    int n = model->nMaterials;
    for (int i = 0; i < n; i++) {
        screen.Draw();
        if (Platform_Close_Asked()) return 0; // SIGTERM: the game is ending
        // The dots count the materials already done and show at the next draw: with 48 fill cells
        // and 4 materials that is 0, 12, 24 and 36 dots, then all 48 after the loop.
        int dots = int(int64_t(i) * fill / n);
        for (int c = 0; c < dots; c++) screen.bar[size_t(1 + c)] = '.';
        if (!Load_One(&model->pMaterials[i], directory)) return 0;
    }
    for (int c = 0; c < fill; c++) screen.bar[size_t(1 + c)] = '.';
    screen.Draw();
    return 1;
}

int Texture_Load_Materials(Model* model, const char* directory) {
    if (!model) return 0;
    for (int i = 0; i < model->nMaterials; i++)
        if (!Load_One(&model->pMaterials[i], directory)) return 0;
    return 1;
}

// Loading leaves every pTexture null, and the later materials are not tried after a failure, so
// the first null entry is the one the load stopped at.
std::string Texture_Missing_Text(const Model* model, const char* directory) {
    for (int m = 0; model && m < model->nMaterials; m++)
        if (!model->pMaterials[m].pTexture)
            return "no texture \"" + std::string(directory ? directory : "") +
                   std::string(model->pMaterials[m].szName ? model->pMaterials[m].szName : "") +
                   "\" (.pic or .atx)";
    return "its textures cannot be loaded";
}

void Texture_Animate(Model* model) {
    if (!model) return;
    uint32_t now = Clock_Ms();
    for (int i = 0; i < model->nMaterials; i++) {
        Texture* t = model->pMaterials[i].pTexture;
        if (!t || !t->pCurFrame) continue;
        Texture_Frame* cur = t->pCurFrame;
        // Unsigned difference: right across a wrap of the clock as well.
        if (now - uint32_t(cur->nSwitchTime) > uint32_t(cur->nDuration)) {
            // The new frame's switch time is restamped, so its duration counts from now.
            t->pCurFrame = &t->pFrames[cur->nNext];
            t->pCurFrame->nSwitchTime = int(now);
        }
    }
}
