/*
 * Loads a maze file into a Maze, computes each sector's visibility list with the raytracer and
 * writes the lists as "PVS.txt" lines. PVS_Load_Maze allocates a zeroed Maze and runs Load, which
 * reads the sizes, the four letter grids and the material names, makes the sectors, then runs
 * Sector_Make_PVS on every cell between Raytracer_Build_Map and Raytracer_Free. PVS_Save writes
 * the lists with the same format strings that PVS_Line_Length measures. All console text passes
 * through Out, so Console_Set_Utf8 must be called before Banner_Print for the banner to come out
 * in UTF-8.
 */
#include "tools/sight_tool.h"

#include "common/ini.h"
#include "world/raytracer.h"
#include "world/sector.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

namespace {

// Console texts are code page 437 bytes.
#define BOX_TL "\xC9"
#define BOX_H "\xCD"
#define BOX_TR "\xBB"
#define BOX_V "\xBA"
#define BOX_BL "\xC8"
#define BOX_BR "\xBC"
#define BOX_T "\xCC"

// BRANCH gives two spaces, the glyph, a horizontal bar and a space; INNER puts a vertical bar in
// front of that for the second level of the progress tree.
#define BRANCH(glyph) "  " glyph BOX_H " "
#define INNER(glyph) "  " BOX_V "  " glyph BOX_H " "

constexpr int kNameSize = 256;

// On a UTF-8 console the box glyphs go out as the same characters in UTF-8.
bool g_Utf8 = false;

// Each of the seven box bytes has a UTF-8 string here; any other byte gives null, and Out then
// writes it unchanged.
const char* Utf8_Glyph(unsigned char byte) {
    switch (byte) {
    case 0xC9:
        return "\u2554"; // top left
    case 0xCD:
        return "\u2550"; // horizontal
    case 0xBB:
        return "\u2557"; // top right
    case 0xBA:
        return "\u2551"; // vertical
    case 0xC8:
        return "\u255A"; // bottom left
    case 0xBC:
        return "\u255D"; // bottom right
    case 0xCC:
        return "\u2560"; // branch
    default:
        return nullptr;
    }
}

// Every console text goes out here.
void Out(const char* text) {
    if (!g_Utf8) {
        fputs(text, stdout);
        return;
    }
    // Byte by byte, so a non-ASCII byte outside the box set is copied as it is.
    for (const char* c = text; *c; ++c) {
        const char* glyph = Utf8_Glyph(static_cast<unsigned char>(*c));
        if (glyph)
            fputs(glyph, stdout);
        else
            putc(*c, stdout);
    }
}

// printf into the console's encoding.
__attribute__((format(printf, 1, 2))) void Out_Format(const char* format, ...) {
    // Text longer than 511 bytes is cut short by vsnprintf rather than overrunning the buffer.
    char text[512];
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof text, format, args);
    va_end(args);
    Out(text);
}

// A progress counter goes out at once: on a console it overwrites the one before with
// "\r", and without a newline it would wait in the buffer.
void Counter(const char* format, int a, int b = 0) {
    Out_Format(format, a, b);
    fflush(stdout);
}

// Maze_Make_Sectors calls this with the count made so far; the leading "\r" makes each count
// overwrite the previous one on the same line.
void Sector_Counter(int made, void*) {
    Counter("\r" BRANCH(BOX_BL) "Creating sectors [%4d]", made);
}

// Success only when the ini reader returns exactly 1; any other result counts as a failed read.
int Read_Int(const char* file, const char* key, int* value) {
    return Ini_Read_Int_Piece(file, key, value, INI_PIECE_TOOL, INI_MAX_BYTES_MAZE) == 1;
}

int Read_Float(const char* file, const char* key, float* value) {
    return Ini_Read_Float_Piece(file, key, value, INI_PIECE_TOOL, INI_MAX_BYTES_MAZE) == 1;
}

// The names table grows with the names found, so a huge count fails on a missing name.
int Read_Materials(const char* file, Maze* maze) {
    // A Material_Num of 0 succeeds with an empty table; a negative or missing count fails.
    int count = 0;
    if (!Read_Int(file, "Material_Num", &count) || count < 0) return 0;
    int capacity = 0;
    for (int k = 0; k < count; ++k) {
        if (k == capacity) {
            const int doubled = capacity ? capacity * 2 : 8;
            // The table grows 8, 16, 32 and so on, capped at count: for count 20 the capacities
            // are 8, 16, then 20.
            const int grown = doubled < count ? doubled : count;
            char** more = static_cast<char**>(realloc(maze->pMaterialNames, sizeof(char*) * grown));
            if (!more) return 0;
            maze->pMaterialNames = more;
            capacity = grown;
        }
        char* name = static_cast<char*>(calloc(kNameSize, 1));
        if (!name) return 0;
        maze->pMaterialNames[k] = name;
        // Raised before each name is read, so Material_Num matches the filled entries even when a
        // later read fails.
        maze->Material_Num = k + 1;
        char key[64];
        snprintf(key, sizeof key, "Material[%d]", k);
        // At most kNameSize - 1 characters go into the kNameSize-byte buffer, leaving room for its
        // terminator.
        if (Ini_Read_String(file, key, &name, kNameSize - 1, INI_MAX_BYTES_MAZE) != 1) return 0;
    }
    maze->Material_Num = count;
    return 1;
}

// A sector's list line in "PVS.txt": the head, every member (the first one without
// its ", "), the tail.
constexpr char kListHead[] = "PVS[%d] = {";
constexpr char kListMember[] = ", %d";
constexpr char kListTail[] = "};\n";

// The first member uses the format from offset 2, plain "%d", which drops the leading ", ".
const char* List_Member(int l) {
    return l ? kListMember : kListMember + 2;
}

// Length of the sector's list line without its newline.
long PVS_Line_Length(const Sector& s) {
    // sizeof kListTail counts the NUL, so subtracting 2 keeps just "};". Example: sector 7 with
    // members 3 and 12 gives "PVS[7] = {" (10) + "3" (1) + ", 12" (4) + 2 = 17.
    long length = snprintf(nullptr, 0, kListHead, s.nIndex) + long(sizeof kListTail) - 2;
    for (int l = 0; l < s.PVS_Num; ++l)
        length += snprintf(nullptr, 0, List_Member(l), s.PVS[l]->nIndex);
    return length;
}

int Load(const char* file, Maze* maze) {
    Out("Opening maze\n");
    if (!Read_Int(file, "Width", &maze->Width) || !Read_Int(file, "Height", &maze->Height))
        return 0;
    if (!Read_Float(file, "Ratio_2D", &maze->Ratio_2D) ||
        !Read_Float(file, "Ratio_3D", &maze->Ratio_3D) ||
        !Read_Float(file, "Start_X", &maze->Start_X) ||
        !Read_Float(file, "Start_Y", &maze->Start_Y))
        return 0;
    // The size is checked before Width * Height is used as the cell count for every grid read
    // below.
    if (!Maze_Size_Valid(maze->Width, maze->Height)) return 0;
    Out(BRANCH(BOX_T) "OK\n");

    Out(BRANCH(BOX_T) "Getting map\n");
    const int cells = maze->Width * maze->Height;
    if (!Maze_Read_Grid(file, "Maze", cells, &maze->szCells)) return 0;
    Out(INNER(BOX_T) "Maze\n");
    if (!Maze_Read_Grid(file, "Maze.Floor", cells, &maze->szFloorMap)) return 0;
    Out(INNER(BOX_T) "Floor\n");
    if (!Maze_Read_Grid(file, "Maze.Wall", cells, &maze->szWallMap)) return 0;
    Out(INNER(BOX_T) "Wall\n");
    if (!Maze_Read_Grid(file, "Maze.Ceiling", cells, &maze->szCeilingMap)) return 0;
    Out(INNER(BOX_T) "Ceiling\n" INNER(BOX_BL) "OK\n");

    Out(BRANCH(BOX_T) "Getting materials\n");
    if (!Read_Materials(file, maze)) return 0;
    Out(INNER(BOX_BL) "OK\n");

    // Starts at 0 without a newline; Sector_Counter overwrites it, and the final counter shows the
    // full cell count and ends the line.
    Counter(BRANCH(BOX_BL) "Creating sectors [%4d]", 0);
    if (!Maze_Make_Sectors(maze, Sector_Counter, nullptr)) return 0;
    Sector* sectors = maze->pSectors;
    Counter("\r" BRANCH(BOX_T) "Creating sectors [%4d]\n", cells);

    Out(BRANCH(BOX_T) "Initializing raytracer\n");
    // The raytracer is sized by ten times the longer side: a 30 by 50 maze gives 500.
    const int side = maze->Height > maze->Width ? maze->Height : maze->Width;
    if (!Raytracer_Init(10 * side)) return 0;
    Out(INNER(BOX_BL) "OK\n");

    Counter(BRANCH(BOX_BL) "Running PVS .. Sector[%4d / %4d]", 0, cells);
    // The map is built once for all cells; Raytracer_Free runs on each way out of the loop.
    Raytracer_Build_Map(maze);
    for (int i = 0; i < cells; ++i) {
        if (!Sector_Make_PVS(&sectors[i], maze, 1)) {
            Raytracer_Free();
            return 0;
        }
        // The game reads a line in pieces of INI_PIECE_GAME characters and would not find
        // a longer list at all: stop here rather than write a maze it cannot load.
        if (sectors[i].PVS_Num > 0 && PVS_Line_Length(sectors[i]) > INI_PIECE_GAME) {
            Raytracer_Free();
            char message[96];
            snprintf(message, sizeof message,
                     "PVS list of sector %d too long for a line of the maze file !", i);
            Out("\n");
            Report_Error(message);
            return 0;
        }
        Counter("\r" BRANCH(BOX_T) "Running PVS .. Sector[%4d / %4d]", i, cells);
    }
    Counter("\r" BRANCH(BOX_T) "Running PVS .. Sector[%4d / %4d]\n", cells, cells);
    Raytracer_Free();
    Out(BRANCH(BOX_BL) "Maze loaded !\n");
    return 1;
}

} // namespace

void Banner_Print() {
    const char* pad = "                                ";
    Out_Format("%s" BOX_TL "%s" BOX_TR "\n", pad,
               BOX_H BOX_H BOX_H BOX_H BOX_H BOX_H BOX_H BOX_H BOX_H BOX_H BOX_H BOX_H BOX_H BOX_H
                   BOX_H BOX_H BOX_H BOX_H);
    Out_Format("%s" BOX_V "                  " BOX_V "\n", pad);
    Out_Format("%s" BOX_V " 2D Maze PVS util " BOX_V "\n", pad);
    Out_Format("%s" BOX_V "                  " BOX_V "\n", pad);
    Out_Format("%s" BOX_V "   by qel.drosk   " BOX_V "\n", pad);
    Out_Format("%s" BOX_V "                  " BOX_V "\n", pad);
    Out_Format("%s" BOX_BL "%s" BOX_BR "\n\n", pad,
               BOX_H BOX_H BOX_H BOX_H BOX_H BOX_H BOX_H BOX_H BOX_H BOX_H BOX_H BOX_H BOX_H BOX_H
                   BOX_H BOX_H BOX_H BOX_H);
}

// The first non-empty variable decides, in the order LC_ALL, LC_CTYPE, LANG; the name is matched
// without case, so "en_US.UTF-8" gives 1 and "C" gives 0.
int Console_Is_Utf8(const char* lc_all, const char* lc_ctype, const char* lang, int terminal) {
    if (!terminal) return 0; // a file keeps the bytes as they are
    const char* locale = nullptr;
    for (const char* v : {lc_all, lc_ctype, lang})
        if (!locale && v && *v) locale = v;
    if (!locale) return 0;
    return strcasestr(locale, "UTF-8") || strcasestr(locale, "utf8");
}

void Console_Set_Utf8(int utf8) {
    g_Utf8 = utf8 != 0;
}

void Report_Error(const char* message) {
    Out_Format("ERROR : %s\n", message);
}

void Report_No_Ram() {
    Report_Error("Not enough ram !");
}

Maze* PVS_Load_Maze(const char* file) {
    // calloc leaves every field that Load has not yet filled null or zero when Load fails partway.
    Maze* maze = static_cast<Maze*>(calloc(1, sizeof(Maze)));
    if (!maze) return nullptr;
    if (!Load(file, maze)) {
        Maze_Free(maze);
        return nullptr;
    }
    return maze;
}

// Each sector writes "PVS_Num[i] = n;" and, when n is positive, one list line, e.g. "PVS_Num[7] =
// 2;" then "PVS[7] = {3, 12};".
int PVS_Save(const Maze* maze) {
    const char* temp = "PVS.txt.tmp";
    FILE* f = fopen(temp, "w");
    if (!f) return 0;
    for (int i = 0; i < maze->nSectors; ++i) {
        const Sector& s = maze->pSectors[i];
        fprintf(f, "PVS_Num[%d] = %d;\n", i, s.PVS_Num);
        if (s.PVS_Num <= 0) continue;
        fprintf(f, kListHead, i);
        for (int l = 0; l < s.PVS_Num; ++l) fprintf(f, List_Member(l), s.PVS[l]->nIndex);
        fputs(kListTail, f);
    }
    const bool written = !ferror(f);
    // Any failure removes the temporary and leaves an existing "PVS.txt" as it was; only a fully
    // written file is renamed over it.
    if (fclose(f) != 0 || !written || rename(temp, "PVS.txt") != 0) {
        remove(temp);
        return 0;
    }
    return 1;
}
