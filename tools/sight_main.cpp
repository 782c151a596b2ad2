// Vorda_Sight_Tool MAZEFILE: writes the PVS lines of the maze to "PVS.txt", then waits for
// one character of input so that its window stays open. Exit status 1 after an error. On a
// UTF-8 terminal the box glyphs are written in UTF-8, into a file as code page 437 bytes.
#include "tools/sight_tool.h"
#include "world/sector.h"

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

int main(int argc, char** argv) {
    Console_Set_Utf8(Console_Is_Utf8(getenv("LC_ALL"), getenv("LC_CTYPE"), getenv("LANG"),
                                     isatty(fileno(stdout))));
    Banner_Print();
    int status = 0;
    if (argc < 2) {
        Report_Error("Program must be executed with parameter !");
        status = 1;
    } else if (Maze* maze = PVS_Load_Maze(argv[1]); !maze) {
        Report_Error("Loading failed !");
        status = 1;
    } else {
        if (!PVS_Save(maze)) {
            Report_Error("Can't write PVS.txt !");
            status = 1;
        }
        Maze_Free(maze);
    }
    fflush(stdout);
    getchar();
    return status;
}
