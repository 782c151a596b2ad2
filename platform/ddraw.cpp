// DirectDraw's objects on plain memory, presented through an SDL streaming texture.
#include "platform/ddraw.h"
#include "platform/platform_internal.h"
#include "platform/platform_testing.h"

#include <SDL.h>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

// DirectDrawCreateEx compares the requested interface id with this value byte for byte, and any
// other id is refused.
const GUID IID_IDirectDraw7 = {
    0x15e65ec0, 0x3b9c, 0x11d2, {0xb9, 0x2f, 0x00, 0x60, 0x97, 0x97, 0xea, 0x5b}};

namespace {

// The largest width or height that SetDisplayMode and CreateSurface accept. At this limit a
// surface holds 16384 * 16384 * 4 bytes, which is 1 GiB, so the width times height product
// computed in 64 bits cannot overflow.
constexpr int kMaxSide = 16384;

// Failure injection for one operation: the code to return, how many calls still fail, how many
// passing calls come before the first failure, and how many calls have been made in all.
struct Injected {
    HRESULT code;
    int count;
    int skip;
    int calls;
};
// Indexed by DD_Op. As a global it starts zeroed, so no operation fails until Platform_DD_Fail
// arms it.
Injected g_fail[DD_OP_COUNT];
void (*g_onCall)(DD_Op op) = nullptr;

// 1 with *code set when the call is to fail now.
bool Fail(DD_Op op, HRESULT* code) {
    // The hook runs and the call is counted before any failure is decided. Example:
    // Platform_DD_Fail(op, code, 2, 1) lets call 1 pass (skip 1 to 0), fails calls 2 and 3 (count
    // 2 to 0), and lets call 4 pass again.
    if (g_onCall) g_onCall(op);
    Injected& f = g_fail[op];
    f.calls++;
    if (f.count <= 0) return false;
    if (f.skip > 0) {
        f.skip--;
        return false;
    }
    f.count--;
    *code = f.code;
    return true;
}

// The one display shared by every DirectDraw object. last keeps a copy of each presented frame, so
// Platform_Last_Frame works even with no renderer.
struct Display {
    HWND window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    bool software = false; // the renderer draws into the window's own pixels
    // Platform_Display_Open sets this to 0, which forces a full clear on the next present.
    int clearedWidth = 0;  // the output size last cleared in full there, or 0
    int clearedHeight = 0;
    int width = 0;
    int height = 0;
    std::vector<uint32_t> last;
    int presents = 0;
};
Display g_display;

// Every live surface, so that releasing the DirectDraw object can cut them loose.
std::vector<IDirectDrawSurface7*> g_surfaces;

// memory is false for a primary front buffer. That surface has no pixels, so Lock returns
// DDERR_CANTLOCKSURFACE and BltFast returns DDERR_INVALIDPARAMS on it.
IDirectDrawSurface7* New_Surface(IDirectDraw7* owner, DWORD caps, int width, int height,
                                 bool memory, HRESULT* result) {
    auto* s = new (std::nothrow) IDirectDrawSurface7{};
    if (!s) {
        *result = DDERR_OUTOFMEMORY;
        return nullptr;
    }
    s->owner = owner;
    s->caps = caps;
    s->width = width;
    s->height = height;
    if (memory) {
        s->pixels = (uint32_t*)calloc((size_t)((uint64_t)width * (uint64_t)height), 4);
        if (!s->pixels) {
            delete s;
            *result = DDERR_OUTOFMEMORY;
            return nullptr;
        }
    }
    // The surface is registered here so that IDirectDraw7::Release can later clear its owner.
    g_surfaces.push_back(s);
    *result = DD_OK;
    return s;
}

// Unregisters before freeing, so g_surfaces never holds a deleted pointer.
void Free_Surface(IDirectDrawSurface7* s) {
    g_surfaces.erase(std::remove(g_surfaces.begin(), g_surfaces.end(), s), g_surfaces.end());
    free(s->pixels);
    delete s;
}

// A GL that the processor draws (no GPU) spends several cores on every present through its
// worker threads; SDL's own software renderer puts the same picture up for a fraction of
// one, straight into the window.
SDL_Renderer* Create_Renderer(SDL_Window* sdl) {
    // Where the display has a GPU the present waits for the vertical blank, as a flip does.
    SDL_Renderer* renderer =
        SDL_CreateRenderer(sdl, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    // Only an OpenGL renderer is checked. 0x1F01 is the GL_RENDERER query of glGetString, which
    // gives the driver name tested below.
    SDL_RendererInfo info;
    if (renderer && SDL_GetRendererInfo(renderer, &info) == 0 &&
        SDL_strncmp(info.name, "opengl", 6) == 0) {
        using Get_String = const unsigned char* (*)(unsigned);
        auto getString = (Get_String)SDL_GL_GetProcAddress("glGetString");
        const unsigned kGlRenderer = 0x1F01;
        const char* name = getString ? (const char*)getString(kGlRenderer) : nullptr;
        if (name && Platform_GL_Drawn_By_Processor(name)) {
            SDL_DestroyRenderer(renderer);
            renderer = nullptr;
        }
    }
    if (renderer) return renderer;
    // The window's own pixels, not a GL texture standing in for them.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    return SDL_CreateRenderer(sdl, -1, SDL_RENDERER_SOFTWARE);
}

} // namespace

// A case-insensitive substring match, so any renderer name containing one of these words counts as
// drawn by the processor.
int Platform_GL_Drawn_By_Processor(const char* glRenderer) {
    static const char* const kSoftware[] = {"llvmpipe", "softpipe", "software", "swrast", "swr"};
    for (const char* word : kSoftware)
        if (SDL_strcasestr(glRenderer, word)) return 1;
    return 0;
}

// The call counter is left as it is; only the failure plan is replaced.
void Platform_DD_Fail(DD_Op op, HRESULT code, int count, int skip) {
    g_fail[op].code = code;
    g_fail[op].count = count;
    g_fail[op].skip = skip;
}

int Platform_DD_Calls(DD_Op op) {
    return g_fail[op].calls;
}

void Platform_DD_On_Call(void (*hook)(DD_Op op)) {
    g_onCall = hook;
}

int Platform_Present_Count() {
    return g_display.presents;
}

// Returns null until the first present, and then leaves *width and *height untouched.
const uint32_t* Platform_Last_Frame(int* width, int* height) {
    if (g_display.presents == 0) return nullptr;
    *width = g_display.width;
    *height = g_display.height;
    return g_display.last.data();
}

// Reports 0 by 0 once Platform_Display_Close has cleared the window.
void Platform_Display_Size(int* width, int* height) {
    *width = g_display.window ? g_display.width : 0;
    *height = g_display.window ? g_display.height : 0;
}

// The renderer, once made, is kept across reopenings. The texture is remade only when the mode
// size changes. Returns 0 when there is no SDL window, no renderer or no texture.
int Platform_Display_Open(HWND window, int width, int height) {
    SDL_Window* sdl = Platform_SDL_Window(window);
    if (!sdl) return 0;
    // The picture keeps its own size; the desktop-sized window scales it, aspect kept.
    // The window first covers the desktop by itself, for an X server without a window
    // manager, where the full-screen request alone changes nothing.
    SDL_Rect desktop;
    if (SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(sdl), &desktop) == 0) {
        SDL_SetWindowPosition(sdl, desktop.x, desktop.y);
        SDL_SetWindowSize(sdl, desktop.w, desktop.h);
    }
    SDL_SetWindowFullscreen(sdl, SDL_WINDOW_FULLSCREEN_DESKTOP);
    if (!g_display.renderer) {
        g_display.renderer = Create_Renderer(sdl);
        if (!g_display.renderer) return 0;
        SDL_RendererInfo info;
        g_display.software = SDL_GetRendererInfo(g_display.renderer, &info) == 0 &&
                             (info.flags & SDL_RENDERER_SOFTWARE);
    }
    g_display.clearedWidth = 0;
    if (g_display.texture && (g_display.width != width || g_display.height != height)) {
        SDL_DestroyTexture(g_display.texture);
        g_display.texture = nullptr;
    }
    if (!g_display.texture) {
        g_display.texture = SDL_CreateTexture(g_display.renderer, SDL_PIXELFORMAT_RGB888,
                                              SDL_TEXTUREACCESS_STREAMING, width, height);
        if (!g_display.texture) return 0;
    }
    // The logical size makes SDL scale the picture to the window and fill the rest with borders,
    // keeping the aspect ratio.
    SDL_RenderSetLogicalSize(g_display.renderer, width, height);
    g_display.window = window;
    g_display.width = width;
    g_display.height = height;
    return 1;
}

// The frame is copied and counted before the renderer check, so frames are recorded even when no
// display is open.
void Platform_Display_Present(const uint32_t* pixels, int width, int height) {
    g_display.last.assign(pixels, pixels + (size_t)width * (size_t)height);
    g_display.presents++;
    if (!g_display.renderer || !g_display.texture) return;
    SDL_UpdateTexture(g_display.texture, nullptr, pixels, width * 4);
    // The window's own pixels keep their black borders from one frame to the next, and
    // clearing all of them again costs the processor as much as scaling the picture; a
    // GPU's buffers are undefined after a present and cost nothing to clear.
    int outWidth = 0, outHeight = 0;
    SDL_GetRendererOutputSize(g_display.renderer, &outWidth, &outHeight);
    // A GPU renderer clears on every frame. The software renderer clears only when the output size
    // differs from the one last cleared. For example, a change from 1920x1080 to 1280x720 triggers
    // one clear, and later frames skip it.
    if (!g_display.software || outWidth != g_display.clearedWidth ||
        outHeight != g_display.clearedHeight) {
        SDL_SetRenderDrawColor(g_display.renderer, 0, 0, 0, 255);
        SDL_RenderClear(g_display.renderer);
        g_display.clearedWidth = outWidth;
        g_display.clearedHeight = outHeight;
    }
    SDL_RenderCopy(g_display.renderer, g_display.texture, nullptr, nullptr);
    SDL_RenderPresent(g_display.renderer);
}

// Width and height are kept, but with the window cleared Platform_Display_Size reports zeros.
void Platform_Display_Close() {
    if (g_display.texture) SDL_DestroyTexture(g_display.texture);
    if (g_display.renderer) SDL_DestroyRenderer(g_display.renderer);
    SDL_Window* sdl = Platform_SDL_Window(g_display.window);
    if (sdl) SDL_SetWindowFullscreen(sdl, 0);
    g_display.texture = nullptr;
    g_display.renderer = nullptr;
    g_display.window = nullptr;
}

// An armed failure is returned before the parameters are checked, so it overrides even invalid
// arguments. Both driver and outer must be null.
HRESULT DirectDrawCreateEx(GUID* driver, void** directDraw, REFIID iid, void* outer) {
    HRESULT code;
    if (Fail(DD_OP_CREATE, &code)) return code;
    if (!directDraw || outer || driver) return DDERR_INVALIDPARAMS;
    if (memcmp(&iid, &IID_IDirectDraw7, sizeof(GUID)) != 0) return DDERR_INVALIDDIRECTDRAWGUID;
    auto* dd = new (std::nothrow) IDirectDraw7{};
    if (!dd) return DDERR_OUTOFMEMORY;
    *directDraw = dd;
    return DD_OK;
}

// DDSCL_EXCLUSIVE and DDSCL_FULLSCREEN must be both set or both clear. Exclusive mode also needs a
// window that has an SDL window.
HRESULT IDirectDraw7::SetCooperativeLevel(HWND hwnd, DWORD flags) {
    HRESULT code;
    if (Fail(DD_OP_SET_COOPERATIVE_LEVEL, &code)) return code;
    bool exclusive = flags & DDSCL_EXCLUSIVE;
    if (exclusive != (bool)(flags & DDSCL_FULLSCREEN)) return DDERR_INVALIDPARAMS;
    if (exclusive && !Platform_SDL_Window(hwnd)) return DDERR_INVALIDPARAMS;
    window = hwnd;
    cooperativeFlags = flags;
    return DD_OK;
}

// Needs an exclusive cooperative level set earlier. The window stored by SetCooperativeLevel is
// the one opened here.
HRESULT IDirectDraw7::SetDisplayMode(DWORD width, DWORD height, DWORD bitsPerPixel, DWORD, DWORD) {
    HRESULT code;
    if (Fail(DD_OP_SET_DISPLAY_MODE, &code)) return code;
    if (!(cooperativeFlags & DDSCL_EXCLUSIVE)) return DDERR_NOEXCLUSIVEMODE;
    // Only the 32-bit picture of the game's frame buffer is shown.
    if (bitsPerPixel != 32 || width < 1 || height < 1 || width > kMaxSide || height > kMaxSide)
        return DDERR_INVALIDMODE;
    if (!Platform_Display_Open(window, (int)width, (int)height)) return DDERR_UNSUPPORTEDMODE;
    modeWidth = (int)width;
    modeHeight = (int)height;
    return DD_OK;
}

// A primary surface needs a successful SetDisplayMode first and can exist only once per object. A
// flipping primary needs DDSCAPS_COMPLEX and exactly one back buffer.
HRESULT IDirectDraw7::CreateSurface(DDSURFACEDESC2* desc, IDirectDrawSurface7** surface,
                                    void* outer) {
    HRESULT code;
    if (Fail(DD_OP_CREATE_SURFACE, &code)) return code;
    if (!desc || !surface || outer || desc->dwSize != sizeof(DDSURFACEDESC2))
        return DDERR_INVALIDPARAMS;
    if (!(desc->dwFlags & DDSD_CAPS)) return DDERR_INVALIDPARAMS;
    DWORD caps = desc->ddsCaps.dwCaps;
    HRESULT result;
    if (caps & DDSCAPS_PRIMARYSURFACE) {
        if (primary) return DDERR_PRIMARYSURFACEALREADYEXISTS;
        if (!modeWidth) return DDERR_NOEXCLUSIVEMODE;
        if (caps & DDSCAPS_FLIP) {
            if (!(caps & DDSCAPS_COMPLEX)) return DDERR_INVALIDCAPS;
            if (!(desc->dwFlags & DDSD_BACKBUFFERCOUNT)) return DDERR_INVALIDPARAMS;
            if (desc->dwBackBufferCount != 1) return DDERR_UNSUPPORTED;
        }
        IDirectDrawSurface7* front =
            New_Surface(this, caps | DDSCAPS_FRONTBUFFER, modeWidth, modeHeight, false, &result);
        if (!front) return result;
        if (caps & DDSCAPS_FLIP) {
            front->back = New_Surface(this, DDSCAPS_BACKBUFFER | DDSCAPS_FLIP | DDSCAPS_COMPLEX,
                                      modeWidth, modeHeight, true, &result);
            if (!front->back) {
                // If the back buffer cannot be made, the front buffer is freed too, so no
                // half-built chain is left behind.
                Free_Surface(front);
                return result;
            }
        }
        primary = front;
        *surface = front;
        return DD_OK;
    }
    // Apart from the primary, only off-screen plain surfaces with an explicit width and height are
    // made.
    if (!(caps & DDSCAPS_OFFSCREENPLAIN)) return DDERR_INVALIDCAPS;
    if ((desc->dwFlags & (DDSD_WIDTH | DDSD_HEIGHT)) != (DDSD_WIDTH | DDSD_HEIGHT))
        return DDERR_INVALIDPARAMS;
    if (desc->dwWidth < 1 || desc->dwHeight < 1) return DDERR_INVALIDPARAMS;
    if (desc->dwWidth > kMaxSide) return DDERR_TOOBIGWIDTH;
    if (desc->dwHeight > kMaxSide) return DDERR_TOOBIGHEIGHT;
    // The pixel format is checked only when the description supplies one; without one, the surface
    // is 32-bit.
    if ((desc->dwFlags & DDSD_PIXELFORMAT) && desc->ddpfPixelFormat.dwRGBBitCount != 32)
        return DDERR_INVALIDPIXELFORMAT;
    IDirectDrawSurface7* s =
        New_Surface(this, caps, (int)desc->dwWidth, (int)desc->dwHeight, true, &result);
    if (!s) return result;
    *surface = s;
    return DD_OK;
}

// There is no reference counting: one Release deletes the object and returns 0. An injected
// failure is counted but has no effect here. The display is closed only if a mode was set.
ULONG IDirectDraw7::Release() {
    HRESULT code;
    Fail(DD_OP_RELEASE, &code);
    // Surfaces left over stay usable as memory but are no longer this object's.
    for (IDirectDrawSurface7* s : g_surfaces)
        if (s->owner == this) s->owner = nullptr;
    if (modeWidth) Platform_Display_Close();
    delete this;
    return 0;
}

// Only the back buffer of a flipping primary can be fetched; any other request gives
// DDERR_NOTFOUND.
HRESULT IDirectDrawSurface7::GetAttachedSurface(DDSCAPS2* wanted, IDirectDrawSurface7** attached) {
    HRESULT code;
    if (Fail(DD_OP_GET_ATTACHED_SURFACE, &code)) return code;
    if (!wanted || !attached) return DDERR_INVALIDPARAMS;
    if (!back || !(wanted->dwCaps & DDSCAPS_BACKBUFFER)) return DDERR_NOTFOUND;
    *attached = back;
    return DD_OK;
}

// The pitch is always width * 4 with no padding. The masks describe 32-bit pixels with red in the
// high byte of the low three, matching the RGB888 streaming texture.
HRESULT IDirectDrawSurface7::Lock(RECT* rect, DDSURFACEDESC2* desc, DWORD, HANDLE) {
    HRESULT code;
    if (Fail(DD_OP_LOCK, &code)) return code;
    if (!desc || desc->dwSize != sizeof(DDSURFACEDESC2)) return DDERR_INVALIDPARAMS;
    if (rect) return DDERR_UNSUPPORTED; // only whole surfaces are locked
    if (!pixels) return DDERR_CANTLOCKSURFACE;
    if (locked) return DDERR_SURFACEBUSY;
    locked = 1;
    desc->dwFlags =
        DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PITCH | DDSD_LPSURFACE | DDSD_PIXELFORMAT;
    desc->dwWidth = (DWORD)width;
    desc->dwHeight = (DWORD)height;
    desc->lPitch = width * 4;
    desc->lpSurface = pixels;
    desc->ddpfPixelFormat = DDPIXELFORMAT{
        sizeof(DDPIXELFORMAT), DDPF_RGB, 0, 32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0};
    desc->ddsCaps = DDSCAPS2{caps, 0, 0, 0};
    return DD_OK;
}

HRESULT IDirectDrawSurface7::Unlock(RECT*) {
    HRESULT code;
    if (Fail(DD_OP_UNLOCK, &code)) return code;
    if (!locked) return DDERR_NOTLOCKED;
    locked = 0;
    return DD_OK;
}

// RECT right and bottom are exclusive. Example: a 64x32 source placed at x = 630 on a 640-wide
// target fails, because 630 + 64 > 640.
HRESULT IDirectDrawSurface7::BltFast(DWORD x, DWORD y, IDirectDrawSurface7* source,
                                     RECT* sourceRect, DWORD) {
    HRESULT code;
    if (Fail(DD_OP_BLT_FAST, &code)) return code;
    if (!source || !source->pixels || !pixels) return DDERR_INVALIDPARAMS;
    if (locked || source->locked) return DDERR_SURFACEBUSY;
    RECT r = sourceRect ? *sourceRect : RECT{0, 0, source->width, source->height};
    if (r.left < 0 || r.top < 0 || r.left > r.right || r.top > r.bottom ||
        r.right > source->width || r.bottom > source->height)
        return DDERR_INVALIDRECT;
    int w = r.right - r.left, h = r.bottom - r.top;
    // Widening to 64 bits keeps a huge DWORD x or y from wrapping around and passing the bound.
    if ((int64_t)x + w > width || (int64_t)y + h > height) return DDERR_INVALIDRECT;
    for (int row = 0; row < h; row++)
        memcpy(pixels + (size_t)(y + row) * width + x,
               source->pixels + (size_t)(r.top + row) * source->width + r.left, (size_t)w * 4);
    return DD_OK;
}

// The back buffer's pixels are presented without swapping buffers, so the back buffer keeps its
// contents after the flip.
HRESULT IDirectDrawSurface7::Flip(IDirectDrawSurface7* target, DWORD) {
    HRESULT code;
    if (Fail(DD_OP_FLIP, &code)) return code;
    if (!back) return DDERR_NOTFLIPPABLE;
    if (target && target != back) return DDERR_INVALIDPARAMS;
    if (back->locked) return DDERR_SURFACEBUSY;
    Platform_Display_Present(back->pixels, back->width, back->height);
    return DD_OK;
}

HRESULT IDirectDrawSurface7::Restore() {
    HRESULT code;
    if (Fail(DD_OP_RESTORE, &code)) return code;
    // Plain memory is never lost; the contents stay as they were.
    return DD_OK;
}

// Releasing the primary also frees its back buffer and clears the owner's primary slot, so a new
// primary can be created afterwards.
ULONG IDirectDrawSurface7::Release() {
    HRESULT code;
    Fail(DD_OP_RELEASE, &code);
    if (owner && owner->primary == this) owner->primary = nullptr;
    if (back) Free_Surface(back);
    Free_Surface(this);
    return 0;
}
