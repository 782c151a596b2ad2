// The display: two offscreen frame buffers drawn in turn, blitted to the back buffer of a
// flipping primary surface, and "DirectX.log" of the set-up.
#include "display/display.h"
#include "display/display_testing.h"

#include "common/log.h"
#include "platform/ddraw.h"

#include <cstring>

// DD_Init creates these in the order declared; DD_Release releases them and sets each back to
// null, so it can be called twice.
LPDIRECTDRAW7 lpDD = nullptr;
LPDIRECTDRAWSURFACE7 lpDDSPrimary = nullptr;
LPDIRECTDRAWSURFACE7 lpDDSBack = nullptr;
// The two frame buffers drawn into: offscreen surfaces in system memory of the display's size,
// each blitted whole onto lpDDSBack by DD_Flip.
LPDIRECTDRAWSURFACE7 lpDDSOne = nullptr;
LPDIRECTDRAWSURFACE7 lpDDSTwo = nullptr;
// One description shared by all calls: DD_Init fills it for each surface it makes, and each
// DD_Lock lets Lock fill in the format and pixel pointer.
DDSURFACEDESC2 ddsd;
// Which frame buffer DD_Lock takes next: 1 for lpDDSOne, 0 for lpDDSTwo. DD_Flip turns it over, so
// starting at 0 the frames go Two, One, Two and so on.
int bFlip = 0;
// The size DD_Init was given, used as DD_Flip's blit rectangle.
int nDisplayWidth = 0;
int nDisplayHeight = 0;

namespace {

// Started afresh by each DD_Init; every later line is appended and the file closed again.
const char kLogName[] = "DirectX.log";
// The texts are in code page 1250, the log's encoding, and go into it as they stand.
const char kDefaultText[] = "Neidentifikovateln\xE1 chyba !";

struct Error_Text {
    HRESULT code;
    const char* text;
};

// Searched in order by DD_Error_Text, so the first entry with a code wins. An entry holding
// kDefaultText reads the same as a code missing from the table.
const Error_Text kErrorTexts[] = {
    {DDERR_UNSUPPORTED, "Operace nen\xED podporov\xE1na !"},
    {DDERR_GENERIC, "Nedefinovan\xE1 chyba !"},
    {DDERR_NOTINITIALIZED, "Po\x9E"
                           "adovan\xE1 sou\xE8\xE1st neinicializov\xE1na !"},
    {DDERR_OUTOFMEMORY, "M\xE1lo RAM !"},
    {DDERR_INVALIDPARAMS, "\x8Apatn\xE9 parametry !"},
    {DDERR_ALREADYINITIALIZED, kDefaultText},
    {DDERR_CANNOTATTACHSURFACE, kDefaultText},
    {DDERR_CANNOTDETACHSURFACE, kDefaultText},
    {DDERR_CURRENTLYNOTAVAIL, kDefaultText},
    {DDERR_EXCEPTION, kDefaultText},
    {DDERR_HEIGHTALIGN, kDefaultText},
    {DDERR_INCOMPATIBLEPRIMARY, "Nekompatibiln\xED primary surface !"},
    {DDERR_INVALIDCAPS, "Invalid caps !"},
    {DDERR_INVALIDCLIPLIST, kDefaultText},
    {DDERR_INVALIDMODE, "DirectDraw nepodporuje tento m\xF3"
                        "d !"},
    {DDERR_INVALIDOBJECT, "Pou\x9Eit\xED \x9Apatn\xE9ho DDraw objektu !"},
    {DDERR_INVALIDPIXELFORMAT, "\x8Apatn\xFD PixelFormat !"},
    {DDERR_INVALIDRECT, kDefaultText},
    {DDERR_LOCKEDSURFACES, "Surface je uzam\xE8"
                           "en\xE9 !"},
    {DDERR_NO3D, kDefaultText},
    {DDERR_NOALPHAHW, kDefaultText},
    {DDERR_NOCLIPLIST, kDefaultText},
    {DDERR_NOCOLORCONVHW, kDefaultText},
    {DDERR_NOCOOPERATIVELEVELSET, "Nenastaveno CooperativeLevel !"},
    {DDERR_NOCOLORKEY, kDefaultText},
    {DDERR_NOCOLORKEYHW, kDefaultText},
    {DDERR_NODIRECTDRAWSUPPORT, kDefaultText},
    {DDERR_NOEXCLUSIVEMODE, "Tato operace vy\x9E"
                            "aduje EXCLUSIVE mode !"},
    {DDERR_NOFLIPHW, "Hardware nepodporuje Surface flipping !"},
    {DDERR_NOGDI, kDefaultText},
    {DDERR_NOMIRRORHW, kDefaultText},
    {DDERR_NOTFOUND, "Po\x9E"
                     "adovan\xE1 sou\xE8\xE1st nenalezena !"},
    {DDERR_NOOVERLAYHW, kDefaultText},
    {DDERR_NORASTEROPHW, kDefaultText},
    {DDERR_NOROTATIONHW, kDefaultText},
    {DDERR_NOSTRETCHHW, kDefaultText},
    {DDERR_NOT4BITCOLOR, kDefaultText},
    {DDERR_NOT4BITCOLORINDEX, kDefaultText},
    {DDERR_NOT8BITCOLOR, kDefaultText},
    {DDERR_NOTEXTUREHW, kDefaultText},
    {DDERR_NOVSYNCHW, kDefaultText},
    {DDERR_NOZBUFFERHW, kDefaultText},
    {DDERR_NOZOVERLAYHW, kDefaultText},
    {DDERR_OUTOFCAPS, kDefaultText},
    {DDERR_OUTOFVIDEOMEMORY, "M\xE1lo Video-RAM ! !"},
    {DDERR_OVERLAYCANTCLIP, kDefaultText},
    {DDERR_OVERLAYCOLORKEYONLYONEACTIVE, kDefaultText},
    {DDERR_PALETTEBUSY, kDefaultText},
    {DDERR_COLORKEYNOTSET, kDefaultText},
    {DDERR_SURFACEALREADYATTACHED, kDefaultText},
    {DDERR_SURFACEALREADYDEPENDENT, kDefaultText},
    {DDERR_SURFACEBUSY, "Surface nyn\xED nen\xED k dispozici (zkuste to za 10 min.) !"},
    {DDERR_CANTLOCKSURFACE, kDefaultText},
    {DDERR_SURFACEISOBSCURED, kDefaultText},
    {DDERR_SURFACELOST, "P\xF8\xEDstup k surface byl ztracen !"},
    {DDERR_SURFACENOTATTACHED, kDefaultText},
    {DDERR_TOOBIGHEIGHT, kDefaultText},
    {DDERR_TOOBIGSIZE, kDefaultText},
    {DDERR_TOOBIGWIDTH, kDefaultText},
    {DDERR_UNSUPPORTEDFORMAT, kDefaultText},
    {DDERR_UNSUPPORTEDMASK, kDefaultText},
    {DDERR_VERTICALBLANKINPROGRESS, kDefaultText},
    {DDERR_WASSTILLDRAWING, "P\xF8"
                            "ed BLIT se p\xF8i transferu stala chyba !"},
    {DDERR_XALIGN, kDefaultText},
    {DDERR_INVALIDDIRECTDRAWGUID, "\x8Apatn\xFD DDraw GUID (verze) !"},
    {DDERR_DIRECTDRAWALREADYCREATED, "Objekt DirectDraw nemohl b\xFDt vytvo\xF8"
                                     "en !"},
    {DDERR_NODIRECTDRAWHW, "Hardware nepodporuje DDraw !"},
    {DDERR_PRIMARYSURFACEALREADYEXISTS, "Tento proces vy\x9E"
                                        "aduje primary surface !"},
    {DDERR_NOEMULATION, kDefaultText},
    {DDERR_REGIONTOOSMALL, kDefaultText},
    {DDERR_CLIPPERISUSINGHWND, kDefaultText},
    {DDERR_NOCLIPPERATTACHED, kDefaultText},
    {DDERR_NOHWND, kDefaultText},
    {DDERR_HWNDSUBCLASSED, "Hwnd bylo Subclassed !"},
    {DDERR_HWNDALREADYSET, "Cooperative mode nemohl b\xFDt nastaven !"},
    {DDERR_NOPALETTEATTACHED, kDefaultText},
    {DDERR_NOPALETTEHW, kDefaultText},
    {DDERR_BLTFASTCANTCLIP, kDefaultText},
    {DDERR_NOBLTHW, kDefaultText},
    {DDERR_NODDROPSHW, kDefaultText},
    {DDERR_OVERLAYNOTVISIBLE, kDefaultText},
    {DDERR_NOOVERLAYDEST, kDefaultText},
    {DDERR_INVALIDPOSITION, kDefaultText},
    {DDERR_NOTAOVERLAYSURFACE, kDefaultText},
    {DDERR_EXCLUSIVEMODEALREADYSET, "Cooperative mode nemohl b\xFDt nastaven na EXCLUSIVE !"},
    {DDERR_NOTFLIPPABLE, kDefaultText},
    {DDERR_CANTDUPLICATE, kDefaultText},
    {DDERR_NOTLOCKED, kDefaultText},
    {DDERR_CANTCREATEDC, kDefaultText},
    {DDERR_NODC, kDefaultText},
    {DDERR_WRONGMODE, kDefaultText},
    {DDERR_IMPLICITLYCREATED, kDefaultText},
    {DDERR_NOTPALETTIZED, kDefaultText},
    {DDERR_UNSUPPORTEDMODE, "Mode nen\xED podporov\xE1n !"},
    {DDERR_NOMIPMAPHW, kDefaultText},
    {DDERR_INVALIDSURFACETYPE, kDefaultText},
    {DDERR_DCALREADYCREATED, kDefaultText},
    {DDERR_CANTPAGELOCK, kDefaultText},
    {DDERR_NOTPAGELOCKED, kDefaultText},
};
// Pins the table's length: adding or dropping an entry means changing this count as well.
static_assert(sizeof(kErrorTexts) / sizeof(kErrorTexts[0]) == 99, "99 result codes");

// The outcome of a set-up step, whose line was logged before the call: "    OK" or the
// error text. 1 when it succeeded.
bool Logged(HRESULT result) {
    DDLog_Write(result == DD_OK ? "    OK" : DD_Error_Text(result));
    return result == DD_OK;
}

} // namespace

// Empties an older log and writes its heading; DD_Init calls it first, so each set-up gets its own
// log.
void DDLog_Init() {
    Log_File_Start(kLogName, "__________Direct Draw - Log__________");
}

void DDLog_Write(const char* text) {
    Log_File_Write(kLogName, text);
}

// Builds, in order, the DirectDraw object, exclusive full screen at width x height and 32 bits a
// pixel, a primary surface with one back buffer, then two frame buffers. The first failing step's
// result is returned; what was made before stays in the globals for DD_Release.
HRESULT DD_Init(HWND hWnd, int width, int height) {
    DDLog_Init();
    nDisplayWidth = width;
    nDisplayHeight = height;
    DDLog_Write("Debug - mode Inactive");

    // Each line goes out before its call and every line is closed on its own, so a call
    // that never returns leaves the log naming it.
    DDLog_Write("DirectDrawCreateEx(NULL, &lpDD, IID_IDirectDraw7, NULL);");
    HRESULT r = DirectDrawCreateEx(nullptr, (void**)&lpDD, IID_IDirectDraw7, nullptr);
    if (!Logged(r)) return r;

    DDLog_Write("SetCooperativeLevel(EXCLUSIVE | ALLOWREBOOT | FULLSCREEN);");
    r = lpDD->SetCooperativeLevel(hWnd, DDSCL_EXCLUSIVE | DDSCL_ALLOWREBOOT | DDSCL_FULLSCREEN);
    if (!Logged(r)) return r;

    DDLog_Write("SetDisplayMode(Width, Height, 32, 0, DDSDM_STANDARDVGAMODE);");
    r = lpDD->SetDisplayMode((DWORD)width, (DWORD)height, 32, 0, DDSDM_STANDARDVGAMODE);
    if (!Logged(r)) return r;

    // Zeroed first, as ddsd may still hold what an earlier Lock filled in, and no stale field
    // should reach CreateSurface.
    memset(&ddsd, 0, sizeof(ddsd));
    ddsd.dwSize = 124;
    ddsd.dwFlags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
    ddsd.dwBackBufferCount = 1;
    // COMPLEX with FLIP and a back-buffer count of 1 makes the primary surface and its back buffer
    // in one call, as a flipping chain.
    ddsd.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX | DDSCAPS_HWCODEC;
    DDLog_Write("CreateSurface(&ddsd, &lpDDSPrimary, NULL);");
    r = lpDD->CreateSurface(&ddsd, &lpDDSPrimary, nullptr);
    if (!Logged(r)) return r;

    // The back buffer is not created on its own: it is taken from that chain.
    DDSCAPS2 ddscaps = {DDSCAPS_BACKBUFFER | DDSCAPS_HWCODEC, 0, 0, 0};
    DDLog_Write("GetAttachedSurface(&ddscaps, &lpDDSBack);");
    r = lpDDSPrimary->GetAttachedSurface(&ddscaps, &lpDDSBack);
    if (!Logged(r)) return r;

    DDLog_Write("Creating Offscreen surfaces");
    // The same ddsd again: the back-buffer count left in it no longer counts, as
    // DDSD_BACKBUFFERCOUNT is dropped from the flags.
    ddsd.dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH;
    ddsd.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY | DDSCAPS_HWCODEC;
    ddsd.dwHeight = (DWORD)height;
    ddsd.dwWidth = (DWORD)width;
    DDLog_Write("CreateSurface(&ddsd, &lpDDSOne, NULL);");
    r = lpDD->CreateSurface(&ddsd, &lpDDSOne, nullptr);
    if (!Logged(r)) return r;
    DDLog_Write("CreateSurface(&ddsd, &lpDDSTwo, NULL);");
    r = lpDD->CreateSurface(&ddsd, &lpDDSTwo, nullptr);
    if (!Logged(r)) return r;
    return DD_OK;
}

// Locks the frame buffer bFlip names and hands out its pixels; DD_Flip unlocks it and turns bFlip
// over, so calls go DD_Lock, drawing, DD_Flip. Gives 0 with no surface, a failed lock, or a depth
// other than 32 bits, when the lock is undone here.
int DD_Lock(uint32_t** frame) {
    ddsd.dwSize = 124;
    LPDIRECTDRAWSURFACE7 surface = bFlip ? lpDDSOne : lpDDSTwo;
    if (!surface) return 0;
    if (surface->Lock(nullptr, &ddsd, 0, nullptr) != DD_OK) return 0;
    if (ddsd.ddpfPixelFormat.dwRGBBitCount != 32) {
        surface->Unlock(nullptr);
        return 0;
    }
    *frame = (uint32_t*)ddsd.lpSurface;
    return 1;
}

// Unlocks the buffer DD_Lock gave out, blits it whole to the back buffer, flips that to the screen
// and turns bFlip over. Returns the last Flip result, DDERR_SURFACELOST included even after the
// surfaces were restored.
HRESULT DD_Flip() {
    RECT rect = {0, 0, nDisplayWidth, nDisplayHeight};
    LPDIRECTDRAWSURFACE7 source;
    if (bFlip) {
        bFlip = 0;
        lpDDSOne->Unlock(nullptr);
        source = lpDDSOne;
    } else {
        bFlip = 1;
        lpDDSTwo->Unlock(nullptr);
        source = lpDDSTwo;
    }
    // Retries at once while the blitter is busy; any other failure besides a lost surface is
    // dropped and the flip goes ahead.
    for (;;) {
        HRESULT r = lpDDSBack->BltFast(0, 0, source, &rect, DDBLTFAST_NOCOLORKEY);
        if (r == DDERR_WASSTILLDRAWING) continue;
        // A lost surface drops this frame's blit; the restored surfaces serve the next.
        if (r == DDERR_SURFACELOST) DD_Restore_Surfaces();
        break;
    }
    HRESULT r;
    for (;;) {
        r = lpDDSPrimary->Flip(nullptr, 0);
        if (r == DDERR_WASSTILLDRAWING) continue;
        if (r == DDERR_SURFACELOST) DD_Restore_Surfaces();
        break;
    }
    return r;
}

// Restores the primary surface, then both frame buffers, stopping at the first failure and
// returning its result; DD_OK only when all three succeeded.
HRESULT DD_Restore_Surfaces() {
    HRESULT r = lpDDSPrimary->Restore();
    if (r != DD_OK) return r;
    r = lpDDSOne->Restore();
    if (r != DD_OK) return r;
    return lpDDSTwo->Restore();
}

// Releases the surfaces before the DirectDraw object that made them. DD_Init creates lpDD before
// any surface, so without it there is nothing to release.
void DD_Release() {
    if (!lpDD) return;
    if (lpDDSPrimary) {
        lpDDSPrimary->Release();
        lpDDSPrimary = nullptr;
    }
    // The back buffer went with the primary surface's chain.
    lpDDSBack = nullptr;
    if (lpDDSOne) {
        lpDDSOne->Release();
        lpDDSOne = nullptr;
    }
    if (lpDDSTwo) {
        lpDDSTwo->Release();
        lpDDSTwo = nullptr;
    }
    lpDD->Release();
    lpDD = nullptr;
}

// Linear search of the table; any code it lacks, DD_OK among them, gives kDefaultText.
const char* DD_Error_Text(HRESULT code) {
    for (const Error_Text& e : kErrorTexts)
        if (e.code == code) return e.text;
    return kDefaultText;
}
