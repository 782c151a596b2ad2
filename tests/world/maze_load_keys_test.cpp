// The maze loader finds its per-cell keys in one pass over the file; what it loads must
// be what reading every key on its own gives, also in files whose lines mention keys
// in odd places.
#include "assets/maze/maze_file.h"
#include "common/ini.h"
#include "tests/support/test_dir.h"
#include "world/maze_load.h"
#include "world/sector.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The sectors' lists as the per-key readers give them; false where the load must fail.
bool Lists_Per_Key(const char* file, int cells, std::vector<std::vector<int>>* lists) {
    // values holds up to cells members and is reused for every key, with p pointing at its start
    // each time.
    std::vector<int> values(size_t(cells), 0);
    for (int i = 0; i < cells; i++) {
        const std::string num = "PVS_Num[" + std::to_string(i) + "]";
        const std::string key = "PVS[" + std::to_string(i) + "]";
        int count = 0, stored = 0;
        // The count must read as an entry and lie between 0 and cells.
        if (Ini_Read_Int(file, num.c_str(), &count) != 1 || count < 0 || count > cells)
            return false;
        std::vector<int> list;
        if (count > 0) {
            int* p = values.data();
            // The list must hold at least count members, and each member must be a cell index from
            // 0 to cells - 1; any miss means the load must fail.
            if (Ini_Read_Int_List_Stored(file, key.c_str(), &p, cells, &stored) != 1 ||
                stored < count)
                return false;
            for (int l = 0; l < count; l++) {
                if (values[size_t(l)] < 0 || values[size_t(l)] >= cells) return false;
                list.push_back(values[size_t(l)]);
            }
        }
        lists->push_back(list);
    }
    return true;
}

struct Decoy_Case {
    const char* name;
    std::vector<std::string> before; // lines placed before the PVS lines
    std::vector<std::string> after;  // and after them
};

TEST(Maze_Load_Keys, LoadsWhatThePerKeyReadsGive) {
    Test_Dir dir;
    const int side = 6, cells = side * side;
    Maze_File file = Maze_File_From_Rows(Maze_Rows_Open(side, side));
    file.PVS.resize(size_t(cells));
    for (int i = 0; i < cells; i++)
        for (int j = i % 3; j < cells; j += 1 + i % 5) file.PVS[size_t(i)].push_back(j);
    const Decoy_Case cases[] = {
        {"plain", {}, {}},
        {"a second set after the first", {}, Maze_File_PVS_Lines({{1}, {2, 3}, {4}})},
        {"a note whose tail names keys", {"Note = 1; PVS[3] PVS_Num[12]"}, {}},
        {"two entries on one line", {"PVS_Num[5] = 2; PVS[5] = {9, 9};"}, {}},
        {"longer indices first", {"PVS[10] = {0, 1};", "PVS_Num[10] = 2;"}, {}},
        {"keys written with leading zeros", {"PVS[07] = {1};", "PVS_Num[007] = 1;"}, {}},
        {"a member outside the grid", {"PVS_Num[2] = 1;", "PVS[2] = {36};"}, {}},
        {"a list shorter than its count", {"PVS_Num[4] = 3;", "PVS[4] = {1, 2};"}, {}},
        {"a count line that is not an entry", {"PVS_Num[8] 5", "PVS_Num[8] = 5"}, {}},
    };
    for (const Decoy_Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> lines = Maze_File_Lines(file);
        std::vector<std::string> pvs = Maze_File_PVS_Lines(file.PVS);
        // The PVS lines are the last of the file's lines, so head is where they begin and the
        // before lines go just in front of them.
        const size_t head = lines.size() - pvs.size();
        lines.insert(lines.begin() + long(head), c.before.begin(), c.before.end());
        lines.insert(lines.end(), c.after.begin(), c.after.end());
        Maze_File_Write("maze.txt", Maze_File_Join(lines));
        std::vector<std::vector<int>> want;
        // The game's load must succeed exactly when these per-key reads do, and must then give the
        // same lists.
        const bool loads = Lists_Per_Key("maze.txt", cells, &want);
        Maze* maze = Maze_Load("maze.txt", 640, 480, nullptr);
        ASSERT_EQ(maze != nullptr, loads);
        if (!maze) continue;
        for (int i = 0; i < cells; i++) {
            const Sector& s = maze->pSectors[i];
            std::vector<int> got;
            for (int l = 0; l < s.PVS_Num; l++) got.push_back(s.PVS[l]->nIndex);
            EXPECT_EQ(got, want[size_t(i)]) << "cell " << i;
        }
        Maze_Free(maze);
    }
}

} // namespace
