/*
 * Loads a maze file into a new Maze. Maze_Load zeroes the record, and Maze_Read reads the scalar
 * keys, the five grids and the material and object names. Maze_Read then builds the sectors, and
 * only then the PVS lists, whose entries point into those sectors. Any failure returns null after
 * Maze_Free releases what was read. During the PVS read a progress frame goes out every tenth
 * cell, with one closing frame at the end. Each frame is laid out, handed to the optional test
 * hook, and drawn only when the display locks. A close request during the PVS read fails the load.
 */
#include "world/maze_load.h"

#include "common/ini.h"
#include "display/display.h"
#include "display/draw2d.h"
#include "display/font.h"
#include "images/image.h"
#include "platform/win32.h"
#include "world/maze_testing.h"
#include "world/sector.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Box outline and bar colours, as 0xRRGGBB pixels.
constexpr uint32_t kBoxColour = 0x804000;
constexpr uint32_t kBarColour = 0xff9d3c;
// Each name buffer holds 255 characters and a terminator.
constexpr int kNameSize = 256;

// Set by Maze_Set_Progress_Hook. It is called with every frame before drawing, even when the
// display gives no surface.
Maze_Progress_Hook gProgressHook = nullptr;
void* gProgressUser = nullptr;

// 0 when a close is asked for (SIGTERM): the game is ending, and the load stops.
int Progress_Frame(int i, int n, int width, int height, int final, const Image* background) {
    // A display that will not lock skips the drawing only; the result depends on the close request
    // alone.
    Maze_Progress_Frame layout;
    Maze_Progress_Layout(i, n, width, height, final, &layout);
    if (gProgressHook) gProgressHook(&layout, gProgressUser);
    uint32_t* pixels = nullptr;
    if (DD_Lock(&pixels) && pixels) {
        Maze_Progress_Draw(&layout, pixels, width, height, background);
        DD_Flip();
    }
    return !Platform_Close_Asked();
}

// "Material_Num" and "Material[%d]" (or the object names). The table grows with the names
// actually read, so a huge count in a small file fails on its first missing name.
int Read_Names(const char* file, const char* countKey, const char* nameKey, int* num,
               char*** names) {
    // *num is raised as each name buffer is made and before its key is read, so a partial table is
    // counted whole for Maze_Free. A count of 0 reads nothing, leaves the table null and succeeds.
    int count = 0;
    if (Ini_Read_Int(file, countKey, &count, INI_MAX_BYTES_MAZE) != 1 || count < 0) return 0;
    int capacity = 0;
    for (int k = 0; k < count; ++k) {
        if (k == capacity) {
            const int doubled = capacity ? capacity * 2 : 8;
            // Growth doubles from 8 but never passes count; for 20 names the table holds 8, 16,
            // then 20.
            const int grown = doubled < count ? doubled : count;
            char** more = static_cast<char**>(realloc(*names, sizeof(char*) * grown));
            if (!more) return 0;
            *names = more;
            capacity = grown;
        }
        char* name = static_cast<char*>(calloc(kNameSize, 1));
        if (!name) return 0;
        (*names)[k] = name;
        *num = k + 1;
        char key[64];
        snprintf(key, sizeof key, nameKey, k);
        if (Ini_Read_String(file, key, &name, kNameSize - 1, INI_MAX_BYTES_MAZE) != 1) return 0;
    }
    *num = count;
    return 1;
}

// Fills every sector's PVS from one index of the file. Each count must be 0..cells, and each
// listed value must be a sector index. PVS_Num is set as soon as its array exists, so a failure
// part way still frees it. Frames are drawn for cells 0, 10, 20 and so on.
int Read_PVS(const char* file, Maze* maze, int width, int height, const Image* background) {
    const int cells = maze->nSectors;
    // Two keys per cell: one pass over the file finds them all, where a scan per key
    // would cost cells x the file.
    const char* const formats[2] = {"PVS_Num[%d]", "PVS[%d]"};
    Ini_Index* index = Ini_Index_Build(file, formats, 2, cells, INI_PIECE_GAME, INI_MAX_BYTES_MAZE);
    if (!index) return 0;
    int* values = static_cast<int*>(malloc(sizeof(int) * static_cast<size_t>(cells)));
    if (!values) {
        Ini_Index_Free(index);
        return 0;
    }
    int ok = 1;
    for (int i = 0; ok && i < cells; ++i) {
        Sector& s = maze->pSectors[i];
        int count = 0;
        if (Ini_Index_Read_Int(index, 0, i, &count) != 1 || count < 0 || count > cells) {
            ok = 0;
            break;
        }
        if (count > 0) {
            s.PVS = static_cast<Sector**>(malloc(sizeof(Sector*) * static_cast<size_t>(count)));
            if (!s.PVS) {
                ok = 0;
                break;
            }
            s.PVS_Num = count;
            int stored = 0;
            // A list shorter than its PVS_Num fails; extra values past the count are ignored.
            if (Ini_Index_Read_Int_List(index, 1, i, &values, cells, &stored) != 1 ||
                stored < count) {
                ok = 0;
                break;
            }
            for (int l = 0; l < count; ++l) {
                if (values[l] < 0 || values[l] >= cells) {
                    ok = 0;
                    break;
                }
                s.PVS[l] = &maze->pSectors[values[l]];
            }
        }
        // A close request turns into a failed load.
        if (ok && i % 10 == 0 && !Progress_Frame(i, cells, width, height, 0, background)) ok = 0;
    }
    free(values);
    Ini_Index_Free(index);
    return ok;
}

int Maze_Read(const char* file, Maze* maze, int width, int height, const Image* background) {
    if (Ini_Read_Int(file, "Width", &maze->Width, INI_MAX_BYTES_MAZE) != 1) return 0;
    if (Ini_Read_Int(file, "Height", &maze->Height, INI_MAX_BYTES_MAZE) != 1) return 0;
    // The cell count is only computed once the size has passed Maze_Size_Valid.
    if (!Maze_Size_Valid(maze->Width, maze->Height)) return 0;
    if (Ini_Read_Float(file, "Ratio_2D", &maze->Ratio_2D, INI_MAX_BYTES_MAZE) != 1) return 0;
    if (Ini_Read_Float(file, "Ratio_3D", &maze->Ratio_3D, INI_MAX_BYTES_MAZE) != 1) return 0;
    if (Ini_Read_Float(file, "Start_X", &maze->Start_X, INI_MAX_BYTES_MAZE) != 1) return 0;
    if (Ini_Read_Float(file, "Start_Y", &maze->Start_Y, INI_MAX_BYTES_MAZE) != 1) return 0;
    int r = 0, g = 0, b = 0;
    if (Ini_Read_Int(file, "Ambient_R", &r, INI_MAX_BYTES_MAZE) != 1) return 0;
    if (Ini_Read_Int(file, "Ambient_G", &g, INI_MAX_BYTES_MAZE) != 1) return 0;
    if (Ini_Read_Int(file, "Ambient_B", &b, INI_MAX_BYTES_MAZE) != 1) return 0;
    // Each channel keeps its low 8 bits; 255, 128 and 0 give 0xFF8000, and 300 would count as 44.
    maze->nAmbient = (r & 255) << 16 | (g & 255) << 8 | (b & 255);

    const int cells = maze->Width * maze->Height;
    // Each grid is read with one character per cell.
    if (!Maze_Read_Grid(file, "Maze", cells, &maze->szCells)) return 0;
    if (!Maze_Read_Grid(file, "Maze.Floor", cells, &maze->szFloorMap)) return 0;
    if (!Maze_Read_Grid(file, "Maze.Wall", cells, &maze->szWallMap)) return 0;
    if (!Maze_Read_Grid(file, "Maze.Ceiling", cells, &maze->szCeilingMap)) return 0;
    if (!Maze_Read_Grid(file, "Maze.Object", cells, &maze->szObjectMap)) return 0;

    if (!Read_Names(file, "Material_Num", "Material[%d]", &maze->Material_Num,
                    &maze->pMaterialNames))
        return 0;
    if (!Read_Names(file, "Object_Num", "Object[%d]", &maze->Object_Num, &maze->pObjectNames))
        return 0;

    if (!Maze_Make_Sectors(maze)) return 0;
    if (!Read_PVS(file, maze, width, height, background)) return 0;
    // The closing frame's result is ignored, so a close asked here does not fail the load.
    Progress_Frame(cells, cells, width, height, 1, background);
    return 1;
}

} // namespace

void Maze_Set_Progress_Hook(Maze_Progress_Hook hook, void* user) {
    gProgressHook = hook;
    gProgressUser = user;
}

void Maze_Progress_Layout(int i, int n, int width, int height, int final,
                          Maze_Progress_Frame* frame) {
    // For i = 50 of n = 200 this is 25.0.
    const double percent = final ? 100.0 : static_cast<double>(i) / n * 100.0;
    snprintf(frame->szText, sizeof frame->szText, "Loading maze - %5.1f %%", percent);
    // Centred at 11 pixels per character. The 22-character text on a 640-wide screen starts at
    // (640 - 242) / 2 = 199.
    frame->nTextX = (width - 11 * static_cast<int>(strlen(frame->szText))) / 2;
    frame->nTextY = height - 50;
    // A box from y height - 36 to height - 30: bottom, top, left and right sides.
    const int lines[4][4] = {{9, height - 30, width - 10, height - 30},
                             {10, height - 36, width - 10, height - 36},
                             {10, height - 30, 10, height - 36},
                             {width - 10, height - 30, width - 10, height - 36}};
    memcpy(frame->Lines, lines, sizeof lines);
    frame->nBarX1 = 11;
    frame->nBarY1 = height - 35;
    frame->nBarY2 = height - 30;
    if (final)
        frame->nBarX2 = width - 10;
    else if (n <= 1)
        frame->nBarX2 = 0; // a single cell: no division by n - 1 = 0
    else
        frame->nBarX2 = static_cast<int>(static_cast<int64_t>(width - 10) * i / (n - 1));
}

void Maze_Progress_Draw(const Maze_Progress_Frame* layout, uint32_t* pixels, int width, int height,
                        const Image* background) {
    // The background is copied row by row, clipped to the smaller width and height, into a buffer
    // whose row stride is width.
    if (background && background->pPixels) {
        const int w = background->nWidth < width ? background->nWidth : width;
        const int h = background->nHeight < height ? background->nHeight : height;
        for (int y = 0; w > 0 && y < h; ++y)
            memcpy(pixels + static_cast<size_t>(y) * width,
                   background->pPixels + static_cast<size_t>(y) * background->nWidth,
                   sizeof(uint32_t) * static_cast<size_t>(w));
    }
    Font_Print_Add(layout->szText, layout->nTextX, layout->nTextY, pixels);
    for (const auto& l : layout->Lines) Draw_Line(l[0], l[1], l[2], l[3], kBoxColour, pixels);
    Draw_Fill_Rect(layout->nBarX1, layout->nBarY1, layout->nBarX2, layout->nBarY2, kBarColour,
                   pixels);
}

Maze* Maze_Load(const char* file, int width, int height, const Image* background) {
    // Zeroed, so every pointer starts null and Maze_Free can release a maze read only in part.
    Maze* maze = static_cast<Maze*>(calloc(1, sizeof(Maze)));
    if (!maze) return nullptr;
    if (!Maze_Read(file, maze, width, height, background)) {
        Maze_Free(maze);
        return nullptr;
    }
    return maze;
}
