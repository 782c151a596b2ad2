// Seed corpus of the maze loaders: small conforming maze files with their PVS lines.
#include "assets/maze/maze_file.h"
#include "tests/world/pvs_helpers.h"

#include <cstdio>
#include <string>
#include <vector>

// For each layout, builds the file text and a maze from the same rows, takes the PVS lines from
// that maze, and frees the maze before writing. Returns 1 at the first failed write.
int main(int argc, char** argv) {
    if (argc < 2) return 1;
    const std::vector<std::vector<std::string>> layouts = {
        {"."},
        {"..#", "..."},
        {"#######", "#..#..#", "#######"},
        {".#.#", ".##.", "#..#"},
        Maze_Rows_Corridor(7, 7),
        Maze_Rows_Random(6, 5, 30, 3),
    };
    int n = 0;
    for (const auto& rows : layouts) {
        Maze_File file = Maze_File_From_Rows(rows);
        Maze* maze = Maze_From_Rows(rows);
        // Computing the PVS lines from the built maze makes each file's visibility agree with its
        // own grid.
        file.PVS = Maze_Compute_PVS(maze);
        Maze_Free(maze);
        file.Objects = {"Torch"};
        file.Object[0] = 'a';
        // Files are named maze0.txt, maze1.txt and so on, in layout order.
        const std::string name = std::string(argv[1]) + "/maze" + std::to_string(n++) + ".txt";
        if (!Maze_File_Write(name, Maze_File_Join(Maze_File_Lines(file)))) return 1;
    }
    return 0;
}
