// The three levels and "Levels.ini". Each level is drawn below as text, one character a
// cell, and becomes a maze file the way a level maker makes one: the maze keys written,
// the visibility tool's PVS lists computed from them, and "PVS.txt" appended to the
// file as the maze file tool does.
#include "assets/maze/maze_file.h"
#include "assets/sample_data/sample_pieces.h"
#include "tools/grid_builder.h"
#include "tools/sight_tool.h"
#include "world/sector.h"

#include <cstdio>
#include <fcntl.h>
#include <map>
#include <unistd.h>

namespace {

// Legend of the level drawings. '#' solid, '.' open, 'S' the start (open, empty);
// every other character places the object kind it names.
const std::map<char, const char*> kLegend = {
    {'T', "Torch"},  {'t', "Torch_Small"}, {'F', "Fountain"},   {'B', "Blue_Light"},
    {'H', "Health"}, {'P', "Points"},      {'1', "Key_1"},      {'2', "Key_2"},
    {'3', "Key_3"},  {'x', "Door_Key_1"},  {'y', "Door_Key_2"}, {'z', "Door_Key_3"},
    {'D', "Door"},   {'M', "Piston"},      {'L', "Spikes"},     {'E', "Exit"},
};

// Floor, wall and ceiling materials of a part of a level.
struct Zone {
    const char* floor;
    const char* wall;
    const char* ceiling;
};

const Zone kBrick = {"Tiles", "Brick", "Beams"};
const Zone kStone = {"Cobble", "Stone", "Vault"};
const Zone kWood = {"Tiles", "Wood", "Beams"};
const Zone kMetal = {"Cobble", "Metal", "Vault"};

struct Level_Design {
    const char* file;
    std::vector<std::string> rows;
    // The level's quarters split at this column and row: north-west, north-east,
    // south-west, south-east.
    int split_x, split_y;
    Zone zones[4];
    int ambient[3];
};

// Each key lies before the door it opens; the exit is behind the last door.
const std::vector<Level_Design>& Designs() {
    static const std::vector<Level_Design> designs = {
        {"Levels\\Level1.txt",
         {
             "########",
             "#S..#T##",
             "#.#.#.##",
             "#H#.x.E#",
             "#.#.####",
             "#...1.t#",
             "#B#P####",
             "########",
         },
         4,
         5,
         {kBrick, kStone, kWood, kWood},
         {72, 66, 60}},
        {"Levels\\Level2.txt",
         {
             "################",
             "#S.....#B.....T#",
             "#.#.##.#.####..#",
             "#.#.#H.x...#...#",
             "#.#.####.#.#.#P#",
             "#...#T...#...#.#",
             "###.######D###.#",
             "#t..#....#...#.#",
             "#.#.#.##.#.#.#.#",
             "#.1.#..#...#2..#",
             "#####.########y#",
             "#F..#.#M..#....#",
             "#.#.#.#.#.#.##.#",
             "#.#...#.#...#..#",
             "#P.HL.#..H#E#.t#",
             "################",
         },
         8,
         10,
         {kBrick, kStone, kWood, kMetal},
         {64, 64, 72}},
        {"Levels\\Level3.txt",
         {
             "########################", "#S...#.....#T..#.......#", "#.##.#.###.#.#.#.####..#",
             "#.#H.#...#.#.#...#2.#..#", "#.####.#.#.#.#####..#P.#", "#......#...x.....#.##..#",
             "#.######.###.###.#.#..##", "#.#t...#...#.#F#...#.B.#", "#.#.##.###.#.#.#####...#",
             "#...#1.....#...........#", "##H##.############.#####", "#T...............#.#####",
             "############y###########", "#...#.....#.......#....#", "#.#.#.###.#.#####.#.##.#",
             "#.#...#E#.#.#.....#.#..#", "#.#####D#.#.#.#####.#.##", "#.#.......#.#.....#.#..#",
             "#.#.#######.###3#.#.##.#", "#...#.....#.#...#.#....#", "#.###.###.z.#.###.####.#",
             "#.#...#L#.#...#...#M...#", "#H..#.....#.#...#......#", "########################",
         },
         12,
         12,
         {kBrick, kStone, kMetal, kWood},
         {60, 60, 66}},
    };
    return designs;
}

int Index_Of(std::vector<std::string>& names, const std::string& name) {
    for (size_t k = 0; k < names.size(); k++)
        if (names[k] == name) return int(k);
    names.push_back(name);
    return int(names.size() - 1);
}

// The maze keys of a design, without PVS lines.
Maze_File Maze_Of(const Level_Design& d) {
    Maze_File m;
    m.nHeight = int(d.rows.size());
    m.nWidth = int(d.rows[0].size());
    m.Ratio_2D = "10";
    m.Ambient_R = d.ambient[0];
    m.Ambient_G = d.ambient[1];
    m.Ambient_B = d.ambient[2];
    for (int y = 0; y < m.nHeight; y++)
        for (int x = 0; x < m.nWidth; x++) {
            const char c = d.rows[y][x];
            const Zone& zone = d.zones[(y >= d.split_y) * 2 + (x >= d.split_x)];
            m.Cells += c == '#' ? '#' : '.';
            m.Floor += char('a' + Index_Of(m.Materials, zone.floor));
            m.Wall += char('a' + Index_Of(m.Materials, zone.wall));
            m.Ceiling += char('a' + Index_Of(m.Materials, zone.ceiling));
            const auto kind = kLegend.find(c);
            std::string name = kind == kLegend.end() ? "" : kind->second;
            // A door's panel closes a north-south corridor; one in a corridor running
            // east-west is its turned twin.
            if (std::string("xyzD").find(c) != std::string::npos && d.rows[y][x - 1] != '#')
                name += "_EW";
            m.Object += name.empty() ? '.' : char('a' + Index_Of(m.Objects, name));
            if (c == 'S') {
                m.Start_X = std::to_string(x);
                m.Start_Y = std::to_string(y);
            }
        }
    return m;
}

// The visibility tool's progress goes to the console; here it would only be noise.
struct Quiet_Stdout {
    int saved;
    Quiet_Stdout() {
        fflush(stdout);
        saved = dup(1);
        const int null = open("/dev/null", O_WRONLY);
        if (null >= 0) {
            dup2(null, 1);
            close(null);
        }
    }
    ~Quiet_Stdout() {
        fflush(stdout);
        if (saved >= 0) {
            dup2(saved, 1);
            close(saved);
        }
    }
};

// The maze file without its lists, then "PVS.txt" from the visibility tool's code,
// appended by the maze file tool's code.
bool Write_Level(const Level_Design& d) {
    std::string path = d.file;
    for (char& c : path)
        if (c == '\\') c = '/';
    if (!Sample_Save(path, Maze_File_Join(Maze_File_Lines(Maze_Of(d))))) return false;
    Maze* maze;
    {
        Quiet_Stdout quiet;
        maze = PVS_Load_Maze(path.c_str());
    }
    if (!maze) return false;
    const int saved = PVS_Save(maze);
    Maze_Free(maze);
    const bool ok = saved && Text_Append_File(path.c_str(), "PVS.txt");
    remove("PVS.txt");
    return ok;
}

} // namespace

bool Sample_Write_Levels() {
    std::string list = "Level_Count = " + std::to_string(Designs().size()) + ";\n";
    for (size_t i = 0; i < Designs().size(); i++) {
        if (!Write_Level(Designs()[i])) return false;
        list += "Level[" + std::to_string(i) + "].Name = \"" + Designs()[i].file + "\";\n";
    }
    return Sample_Save("Levels.ini", list);
}
