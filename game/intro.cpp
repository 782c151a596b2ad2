/*
 * Builds and plays the intro. Intro_Init loads the scene, relights its vertices from its lights
 * and loads its textures. It then reads the polylines of "Intro.ini" as field segments, stamps
 * their points into a ripple field and stores two ripple steps per frame as smoothed byte maps in
 * pIntroFrames. While GameState is STATE_INTRO, Intro_Frame moves the first camera along its track
 * and turns the byte map picked by the elapsed time into the bump material's offsets. It then
 * rasterises the scene, and once the intro's length has passed it frees everything and switches to
 * the menu.
 */
#include "game/intro.h"

#include "common/clock.h"
#include "common/ini.h"
#include "display/draw2d.h"
#include "display/font.h"
#include "game/game.h"
#include "game/intro_testing.h"
#include "game/ripple.h"
#include "images/screen.h"
#include "images/texture_files.h"
#include "models/matrix.h"
#include "models/model_load.h"
#include "render/render.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>

Model* pIntroScene = nullptr;
int nBumpMaterial = -1;
int nIntroFrames = 0;
uint8_t* pIntroFrames = nullptr;

namespace {

// One byte per cell of a 256 x 256 map: 65536.
constexpr int kCells = INTRO_SIZE * INTRO_SIZE;
// At most 256 values are read from one line, and at most 256 segments are kept over all lines.
constexpr int kMaxListValues = 256;
constexpr int kMaxSegments = 256;
// Stamped points keep at least this many cells from each edge of the field.
constexpr int kFieldMargin = 3;
constexpr char kSkipText[] = "-Skipping intro- (not enough memory)";

// How many frames the next Intro_Init builds, and whether their allocation is made to fail; only
// the testing hooks change them.
int nWantedFrames = 200;
int bFailFrames = 0;
// The file the last Intro_Init stopped at; empty when it stopped for want of memory.
std::string g_FailedFile;

// Leaves the globals as before any init: no scene, no frames, no bump material.
void Free_Intro() {
    Model_Free(pIntroScene);
    pIntroScene = nullptr;
    free(pIntroFrames);
    pIntroFrames = nullptr;
    nBumpMaterial = -1;
}

// Init's way out on a failure: nothing it made stays behind.
int Fail_Init(Ripple_Field* field, const char* file = nullptr) {
    // A null file leaves g_FailedFile empty, which Intro_Failed_File reports as running out of
    // memory.
    if (file) g_FailedFile = file;
    Ripple_Free(field);
    Free_Intro();
    return 0;
}

// A file value mapped into the field, as the float the intro keeps.
float Map_X(int v) {
    // 100 maps to 100 * 0.384375 + 85, about 123.44, and Map_Y(100) to about 130; the segment
    // keeps 123 and 130.
    return float(double(v) * double(0.384375f) + 85.0);
}
float Map_Y(int v) {
    return float(double(v) * double(0.8f) + 50.0);
}

// The first t in [lo, hi] for which inside(t) holds, or hi + 1; inside must turn from
// false to true once along t.
template <class Pred> int First_True(int lo, int hi, Pred inside) {
    // Searches the half-open [lo, end). With inside(t) = t >= 5 over [0, 9], the range narrows
    // from [0, 10) to [0, 5), then [3, 5), then [5, 5), giving 5.
    int end = hi + 1;
    while (lo < end) {
        int mid = lo + (end - lo) / 2;
        if (inside(mid))
            end = mid;
        else
            lo = mid + 1;
    }
    return lo;
}

// Narrows [*lo, *hi] to the distances whose coordinate lies within the margins; the
// coordinate is monotonic in the distance, ascending when rising.
template <class Coord> void Clip_Axis(int* lo, int* hi, bool rising, Coord coord) {
    // The kept coordinates run from 3 to 252 on each axis.
    const int low = kFieldMargin, high = INTRO_SIZE - 1 - kFieldMargin;
    const int a = *lo, b = *hi;
    if (rising) {
        *lo = std::max(*lo, First_True(a, b, [&](int t) { return coord(t) >= low; }));
        *hi = std::min(*hi, First_True(a, b, [&](int t) { return coord(t) > high; }) - 1);
    } else {
        *lo = std::max(*lo, First_True(a, b, [&](int t) { return coord(t) <= high; }));
        *hi = std::min(*hi, First_True(a, b, [&](int t) { return coord(t) < low; }) - 1);
    }
}

void Lighten_Scene(Model* scene) {
    for (int m = 0; m < scene->nMeshes; m++) {
        Mesh* mesh = &scene->pMeshes[m];
        // Vertex positions are used as they stand, and each mesh's transform is reset to identity.
        Matrix_Identity(&mesh->mMatrix);
        for (int i = 0; i < mesh->nVertices; i++) {
            Vertex* v = &mesh->pVertices[i];
            v->fR = v->fG = v->fB = 0;
            for (int l = 0; l < scene->nLights; l++) {
                const Model_Light* light = &scene->pLights[l];
                float dx = v->fX - light->fX, dy = v->fY - light->fY, dz = v->fZ - light->fZ;
                // The weight is the unit light-to-vertex direction projected on the normal,
                // clamped to 0..1. A vertex at the light's position gives NaN, which the !(w >= 0)
                // test turns into 0.
                float w =
                    (dx * v->fNX + dy * v->fNY + dz * v->fNZ) / sqrtf(dx * dx + dy * dy + dz * dz);
                if (w > 1) w = 1;
                if (!(w >= 0)) w = 0;
                // The colour words in their stored order: blue lights red.
                v->fR += w * float(light->nBlue);
                v->fG += w * float(light->nGreen);
                v->fB += w * float(light->nRed);
            }
            // Each channel sums every light and is capped at 255.
            v->fR = std::min(v->fR, 255.0f);
            v->fG = std::min(v->fG, 255.0f);
            v->fB = std::min(v->fB, 255.0f);
        }
    }
}

// 0 at the first texture that does not load, its path in *failed.
int Load_Textures(Model* scene, std::string* failed) {
    for (int i = 0; i < scene->nMaterials; i++) {
        Material* material = &scene->pMaterials[i];
        // A material with no name looks for "Textures\.atx".
        const char* name = material->szName ? material->szName : "";
        std::string path = std::string("Textures\\") + name + ".atx";
        if (strcasecmp(name, "Bump_Map") == 0) {
            nBumpMaterial = i;
            // The bump material takes type 3 and the lava texture instead of a texture named after
            // it.
            material->nType = 3;
            // Zero, so that an intro without its frames shows a flat surface.
            material->pOffsetMap = (int*)calloc(kCells, sizeof(int));
            // A failed allocation leaves *failed empty, so the caller reports running out of
            // memory.
            if (!material->pOffsetMap) return 0;
            path = "Textures\\Lava.atx";
        }
        if (!Texture_Load_ATX(path.c_str(), material)) {
            *failed = path;
            return 0;
        }
    }
    return 1;
}

} // namespace

int Intro_Read_Segments(std::vector<Intro_Segment>* segments) {
    segments->clear();
    int lines = 0;
    // A missing Line_Count fails the read, while a zero or negative count reads no line and
    // succeeds.
    if (Ini_Read_Int("Intro.ini", "Line_Count", &lines) != 1) return 0;
    // Every line's key in one pass: a scan of the file per key would make a long file
    // quadratic. A line missing fails the whole list.
    Ini_Index* index = nullptr;
    const char* const kLineFormat = "Line[%d]";
    const int run = Ini_Index_Count_Run("Intro.ini", &kLineFormat, 1, lines, &index);
    if (lines > 0 && run < lines) {
        Ini_Index_Free(index);
        return 0;
    }
    int values[kMaxListValues];
    for (int j = 0; j < lines; j++) {
        int* list = values;
        int stored = 0;
        Ini_Index_Read_Int_List(index, 0, j, &list, kMaxListValues, &stored);
        // Only the values read (never more than the list's count), and only whole points.
        const int n = stored & ~1;
        // Consecutive points form a polyline: 7 values give n = 6, that is three points and two
        // segments, starting at i = 0 and i = 2.
        for (int i = 0; i + 3 < n; i += 2) {
            if (int(segments->size()) >= kMaxSegments) break;
            Intro_Segment s;
            s.nX1 = int(Map_X(values[i]));
            s.nY1 = int(Map_Y(values[i + 1]));
            s.nX2 = int(Map_X(values[i + 2]));
            s.nY2 = int(Map_Y(values[i + 3]));
            // The differences are taken in 64 bits so that ends far apart cannot overflow an int.
            int64_t dx = std::llabs(int64_t(s.nX2) - s.nX1),
                    dy = std::llabs(int64_t(s.nY2) - s.nY1);
            // An overlong segment is skipped, and the rest of its line is still read.
            if (std::max(dx, dy) > INTRO_MAX_SEGMENT) continue;
            s.nLength = Draw_Line_Length(s.nX1, s.nY1, s.nX2, s.nY2);
            segments->push_back(s);
        }
    }
    Ini_Index_Free(index);
    return 1;
}

std::vector<std::pair<int, int>> Intro_Stamp_Points(const std::vector<Intro_Segment>& segments) {
    std::vector<std::pair<int, int>> points;
    for (size_t k = 0; k < segments.size(); k++) {
        const Intro_Segment& s = segments[k];
        auto at = [&](int t) {
            int x, y;
            Draw_Line_Point_At(s.nX1, s.nY1, s.nX2, s.nY2, &x, &y, float(t));
            return std::pair{x, y};
        };
        // The first segment from its start point, every later one from its first step.
        int lo = k == 0 ? 0 : 1, hi = s.nLength;
        // A later segment of length 0 has no step past its start and stamps nothing.
        if (lo > hi) continue;
        // X is clipped first, and the y search runs only within what x left.
        Clip_Axis(&lo, &hi, s.nX2 >= s.nX1, [&](int t) { return at(t).first; });
        if (lo > hi) continue;
        Clip_Axis(&lo, &hi, s.nY2 >= s.nY1, [&](int t) { return at(t).second; });
        for (int t = lo; t <= hi; t++) points.push_back(at(t));
    }
    return points;
}

void Intro_Build_Frame(const Ripple_Field* field, int f, uint8_t* out) {
    const uint8_t* map = field->pMap;
    // Frame 0 is the map as it stands, unsmoothed.
    if (f == 0) {
        memcpy(out, map, kCells);
        return;
    }
    // The top and bottom rows are copied unchanged.
    memcpy(out, map, INTRO_SIZE);
    memcpy(out + kCells - INTRO_SIZE, map + kCells - INTRO_SIZE, INTRO_SIZE);
    int columns[INTRO_SIZE];
    for (int y = 1; y < INTRO_SIZE - 1; y++) {
        const uint8_t* up = map + (y - 1) * INTRO_SIZE;
        const uint8_t* row = up + INTRO_SIZE;
        const uint8_t* down = row + INTRO_SIZE;
        // Three-row column sums are made once per row, so each cell adds three of them; nine cells
        // summing to 20 give 20 / 9 = 2.
        for (int x = 0; x < INTRO_SIZE; x++) columns[x] = up[x] + row[x] + down[x];
        uint8_t* dst = out + y * INTRO_SIZE;
        dst[0] = row[0];
        dst[INTRO_SIZE - 1] = row[INTRO_SIZE - 1];
        for (int x = 1; x < INTRO_SIZE - 1; x++)
            dst[x] = uint8_t((columns[x - 1] + columns[x] + columns[x + 1]) / 9);
    }
}

float Intro_Camera_Time(int64_t elapsed) {
    // The track advances 100 units every 20000 ms and wraps to stay at most 100: at 23000 ms the
    // time is about 115, then 15.
    float t = float(double(elapsed) * double(0.005f));
    while (t > 100) t -= 100;
    return t;
}

int Intro_Frame_Index(int64_t elapsed) {
    // n counts 200 frames per 15000 ms, rounded, and the index runs backwards as 200 - n. At 7500
    // ms n is 100 and frame 100 shows; from about 15000 ms on, frame 0 holds to the end.
    const int64_t n = int64_t(double(elapsed) * 200.0 * double(1.0f / 15000.0f) + 0.5);
    const int64_t last = std::max(nIntroFrames, 1) - 1;
    // With fewer frames built, the last one holds until 200 - n drops below it.
    return int(std::clamp<int64_t>(200 - n, 0, std::min<int64_t>(199, last)));
}

void Intro_Fill_Offsets(const uint8_t* s, int* offsets) {
    for (int k = 0; k < kCells; k++) {
        // Through the unsigned wrap, cell k reads around index 255 - k modulo 65536. For k = 0
        // that is 255, with row neighbours at 65535 and 511 and column neighbours at 254 and 256.
        const unsigned r = unsigned(255 - k);
        // The row difference is weighted by 64 and the column difference is halved, truncating
        // toward zero.
        offsets[k] = (s[(r - 256) & 0xFFFF] - s[(r + 256) & 0xFFFF]) * 64 +
                     (s[(r - 1) & 0xFFFF] - s[(r + 1) & 0xFFFF]) / 2;
    }
}

void Intro_Testing_Set_Frames(int count) {
    nWantedFrames = std::clamp(count, 1, 200);
}

void Intro_Testing_Fail_Frames(int fail) {
    bFailFrames = fail;
}

int Intro_Init() {
    // A previous intro's scene and frames are freed first.
    Free_Intro();
    g_FailedFile.clear();
    Ripple_Field* field = Ripple_Create(INTRO_SIZE, INTRO_SIZE);
    // A failed field allocation returns 0 with no file named, which reads as out of memory.
    if (!field) return 0;
    pIntroScene = Model_Load("QWorld.3ds");
    // The flight needs camera 0, so a scene without cameras counts as a bad file.
    if (!pIntroScene || pIntroScene->nCameras < 1) return Fail_Init(field, "QWorld.3ds");
    Lighten_Scene(pIntroScene);
    if (!Load_Textures(pIntroScene, &g_FailedFile)) return Fail_Init(field);
    std::vector<Intro_Segment> segments;
    if (!Intro_Read_Segments(&segments)) return Fail_Init(field, "Intro.ini");

    nIntroFrames = nWantedFrames;
    pIntroFrames = bFailFrames ? nullptr : (uint8_t*)malloc(size_t(nIntroFrames) * kCells);
    // Without frame memory the intro still runs: the bump material keeps its zeroed offsets and
    // Intro_Frame prints the skip notice.
    if (!pIntroFrames) {
        Ripple_Free(field);
        return 1;
    }
    // With frames to fill, the scene must have "Bump_Map"; Fail_Init also frees the frames just
    // allocated.
    if (nBumpMaterial < 0) return Fail_Init(field, "QWorld.3ds");
    // Every stamp point is dropped before the first step.
    for (const auto& [x, y] : Intro_Stamp_Points(segments)) Ripple_Drop(field, x, y, 0, 0, 0, 8);

    // Each frame is built in its place: the same bytes as through a separate buffer.
    for (int f = 0; f < nIntroFrames; f++) {
        // Two steps per frame: frame f holds the field after 2f + 1 steps, and playback runs the
        // frames backwards.
        Ripple_Step(field);
        Intro_Build_Frame(field, f, pIntroFrames + size_t(f) * kCells);
        Ripple_Step(field);
    }
    Ripple_Free(field);
    return 1;
}

const char* Intro_Failed_File() {
    return g_FailedFile.empty() ? nullptr : g_FailedFile.c_str();
}

void Intro_Frame(uint32_t* frame) {
    if (GameState != STATE_INTRO) return;
    const int64_t elapsed = Clock_Since(Clock_Now(), nIntroStart);
    if (frame && Screen.nWidth > 0 && Screen.nHeight > 0)
        memset(frame, 0, size_t(Screen.nWidth) * size_t(Screen.nHeight) * sizeof(uint32_t));
    if (pIntroScene && frame) {
        Camera_Set_Frame(&pIntroScene->pCameras[0], Intro_Camera_Time(elapsed));
        if (pIntroFrames && nBumpMaterial >= 0) {
            const uint8_t* bytes = pIntroFrames + size_t(Intro_Frame_Index(elapsed)) * kCells;
            // The bump offsets are rewritten on each call from the byte map picked by the elapsed
            // time.
            Intro_Fill_Offsets(bytes, pIntroScene->pMaterials[nBumpMaterial].pOffsetMap);
        }
        Raster_Draw_Scene(pIntroScene, &pIntroScene->pCameras[0].mPose, frame);
        if (!pIntroFrames)
            Font_Print_Add(kSkipText, std::max(0, (Screen.nWidth - 11 * 36) / 2),
                           Screen.nHeight / 2, frame);
    }
    // The frame at the end is still drawn before the intro frees itself and hands over to the
    // menu.
    if (elapsed >= INTRO_LENGTH_MS) {
        Free_Intro();
        GameState = STATE_MENU;
    }
}

// Skipping frees the same data as the timed end and goes straight to the menu.
void Intro_Skip() {
    Free_Intro();
    GameState = STATE_MENU;
}
