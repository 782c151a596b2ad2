// Grid_Builder: appends "PVS.txt" to "maze.txt" in the working directory. Exit status 1
// when "PVS.txt" cannot be read or "maze.txt" written.
#include "tools/grid_builder.h"

int main() {
    return Text_Append_File("maze.txt", "PVS.txt") ? 0 : 1;
}
