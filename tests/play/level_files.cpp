/*
 * Writes to the current directory everything a whole level loads: the tiles, the object models
 * with their Objects.ini, one texture per material, maze files and the Levels.ini list.
 * Level_Files_Write_Common must run before a maze written by Level_Files_Write is loaded, since
 * the maze's object kinds and materials are looked up in those files.
 */
#include "tests/play/level_files.h"

#include "assets/textures/texture_writers.h"
#include "tests/level/level_fixture.h"

#include <cstdlib>
#include <filesystem>

void Level_Files_Write_Common() {
    // Any failed write aborts the process: the function returns nothing, so a test could otherwise
    // go on to load a half-written level.
    if (!Tiles_Write(".")) abort();
    Write_Object_Models();
    Objects_Ini_Entry gold = Ini_Entry("Gold", {"Objects\\Gold.3ds"});
    gold.Models[0].Behaviour = "Pickup";
    gold.Models[0].Points = 10;
    // The door's first model blocks the way, and its second carries the On status; these are the
    // two models an on/off object switches between.
    Objects_Ini_Entry door = Ini_Entry("Door", {"Objects\\Door0.3ds", "Objects\\Door1.3ds"});
    door.Animation = "On_Off";
    door.Models[0].Behaviour = "Block_Way";
    door.Models[0].Time = 200;
    door.Models[1].Status = "On";
    Objects_Ini_Entry exit = Ini_Entry("Exit", {"Objects\\Exit.3ds"});
    exit.Models[0].Behaviour = "Endlevel";
    if (!Objects_Ini_Write({Ini_Entry("Torch", {"Objects\\Torch.3ds"}, "Torch"), gold, door, exit}))
        abort();
    const struct {
        const char* name;
        uint32_t colour;
    } materials[] = {{"Floor", 0x806040}, {"Brick", 0xC04020}, {"Roof", 0x404080},
                     {"Wood", 0x603010},  {"Gold", 0xFFD700},  {"Door", 0x20A040},
                     {"Exit", 0xF0F0F0}};
    std::filesystem::create_directories("Textures");
    for (const auto& m : materials) {
        ATX_File_Data atx = ATX_Make(16, 16, 3, 1, {m.colour, m.colour / 2, m.colour / 4});
        // The file is the material's name under Textures/, which is the path a level's material is
        // looked up by.
        if (!Asset_Write_File(std::string("Textures/") + m.name + ".atx", ATX_Bytes(atx))) abort();
    }
}

Maze_File Level_Files_Maze(const std::vector<std::string>& rows, int start_x, int start_y,
                           const std::string& objects, const std::vector<std::string>& kinds) {
    Maze_File f = Level_Maze(rows, objects, kinds);
    // The start is kept as text, so a test can replace it with values no int holds, such as "nan"
    // or "1e30".
    f.Start_X = std::to_string(start_x);
    f.Start_Y = std::to_string(start_y);
    return f;
}

int Level_Files_Write(const std::string& name, const Maze_File& maze) {
    return Maze_File_Write(name, Maze_File_Join(Maze_File_Lines(maze)));
}

void Level_Files_Write_List(const std::vector<std::string>& names) {
    // The count comes first, then entries from Level[0] upward with no gap, because Levels_Load
    // stops at the first missing index.
    std::string text = "Level_Count = " + std::to_string(names.size()) + ";\n";
    for (size_t i = 0; i < names.size(); i++)
        text += "Level[" + std::to_string(i) + "].Name = \"" + names[i] + "\";\n";
    Test_Dir::Write("Levels.ini", text);
}
