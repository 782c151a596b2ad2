/*
 * Builds maze files as text. Maze_File_From_Rows turns a grid of row strings into a Maze_File
 * whose layer strings are filled with one character each. Maze_File_Lines renders its keys as
 * lines, with Maze_File_PVS_Lines adding the visibility lists at the end. Maze_File_Join adds the
 * newlines and Maze_File_Write puts the bytes on disk. The Maze_Rows_ functions make the grids fed
 * to Maze_File_From_Rows.
 */
#include "assets/maze/maze_file.h"

#include <cstdio>

// Width comes from the first row alone, and the cells are the rows joined end to end. Rows {"###",
// "#.#"} give nWidth 3, nHeight 2 and Cells "####.#"; no rows give 0 by 0 and empty strings.
Maze_File Maze_File_From_Rows(const std::vector<std::string>& rows) {
    Maze_File m;
    m.nHeight = static_cast<int>(rows.size());
    m.nWidth = rows.empty() ? 0 : static_cast<int>(rows[0].size());
    for (const std::string& r : rows) m.Cells += r;
    // Each layer string has the same length as Cells, one character per cell.
    m.Floor.assign(m.Cells.size(), 'a');
    m.Wall.assign(m.Cells.size(), 'b');
    m.Ceiling.assign(m.Cells.size(), 'c');
    m.Object.assign(m.Cells.size(), '.');
    m.Materials = {"Floor", "Brick", "Roof"};
    return m;
}

// Each cell gets a count line, and only a non-empty list also gets its members. For example, {{0,
// 2}, {}} gives "PVS_Num[0] = 2;", "PVS[0] = {0, 2};" and "PVS_Num[1] = 0;".
std::vector<std::string> Maze_File_PVS_Lines(const std::vector<std::vector<int>>& pvs) {
    std::vector<std::string> lines;
    for (size_t i = 0; i < pvs.size(); ++i) {
        lines.push_back("PVS_Num[" + std::to_string(i) + "] = " + std::to_string(pvs[i].size()) +
                        ";");
        if (pvs[i].empty()) continue;
        std::string l = "PVS[" + std::to_string(i) + "] = {";
        for (size_t k = 0; k < pvs[i].size(); ++k) {
            if (k) l += ", ";
            l += std::to_string(pvs[i][k]);
        }
        lines.push_back(l + "};");
    }
    return lines;
}

// Ratios and start coordinates are strings written without quotes, so any text can stand after
// "=". The grid and its layers are quoted, and the counts come from the vectors' sizes.
std::vector<std::string> Maze_File_Lines(const Maze_File& m) {
    auto quoted = [](const std::string& key, const std::string& v) {
        return key + " = \"" + v + "\";";
    };
    std::vector<std::string> lines = {
        "Width = " + std::to_string(m.nWidth) + ";",
        "Height = " + std::to_string(m.nHeight) + ";",
        "Ratio_2D = " + m.Ratio_2D + ";",
        "Ratio_3D = " + m.Ratio_3D + ";",
        "Start_X = " + m.Start_X + ";",
        "Start_Y = " + m.Start_Y + ";",
        "Ambient_R = " + std::to_string(m.Ambient_R) + ";",
        "Ambient_G = " + std::to_string(m.Ambient_G) + ";",
        "Ambient_B = " + std::to_string(m.Ambient_B) + ";",
        quoted("Maze", m.Cells),
        quoted("Maze.Floor", m.Floor),
        quoted("Maze.Wall", m.Wall),
        quoted("Maze.Ceiling", m.Ceiling),
        quoted("Maze.Object", m.Object),
        "Material_Num = " + std::to_string(m.Materials.size()) + ";",
    };
    for (size_t k = 0; k < m.Materials.size(); ++k)
        lines.push_back(quoted("Material[" + std::to_string(k) + "]", m.Materials[k]));
    lines.push_back("Object_Num = " + std::to_string(m.Objects.size()) + ";");
    for (size_t k = 0; k < m.Objects.size(); ++k)
        lines.push_back(quoted("Object[" + std::to_string(k) + "]", m.Objects[k]));
    for (const std::string& l : Maze_File_PVS_Lines(m.PVS)) lines.push_back(l);
    return lines;
}

std::string Maze_File_Join(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& l : lines) text += l + "\n";
    return text;
}

// Binary mode writes the bytes unchanged. The result is 0 when the file can't be opened, on a
// short write, or on a failed close.
int Maze_File_Write(const std::string& name, const std::string& bytes) {
    FILE* f = fopen(name.c_str(), "wb");
    if (!f) return 0;
    const bool ok = fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose runs even after a short write, so once fopen succeeds the handle is always released.
    return fclose(f) == 0 && ok ? 1 : 0;
}

std::vector<std::string> Maze_Rows_Open(int width, int height) {
    return std::vector<std::string>(static_cast<size_t>(height), std::string(width, '.'));
}

std::vector<std::string> Maze_Rows_Corridor(int width, int height) {
    std::vector<std::string> rows(static_cast<size_t>(height), std::string(width, '#'));
    // Open rows 1, 3, 5, ... joined at alternate ends by a gap in the wall row between.
    for (int y = 1; y < height - 1; y += 2) {
        for (int x = 1; x < width - 1; ++x) rows[y][x] = '.';
        // The gap alternates ends: with width 7 and height 7, row 2 opens at x 5 and row 4 at x 1.
        // The last corridor, row 5, gets no gap because row 7 lies outside the border.
        if (y + 2 < height - 1) rows[y + 1][(y / 2) % 2 == 0 ? width - 2 : 1] = '.';
    }
    return rows;
}

std::vector<std::string> Maze_Rows_Random(int width, int height, int percent, uint32_t seed) {
    std::vector<std::string> rows(static_cast<size_t>(height), std::string(width, '.'));
    uint32_t s = seed;
    for (auto& r : rows)
        for (char& c : r) {
            // One step per cell in row order, so the same seed, width and height always give the
            // same layout.
            s = s * 1664525u + 1013904223u;
            // Bits above the low eight give a value from 0 to 99, and a cell is solid when that
            // value is below percent. A percent of 0 leaves all cells open; 100 or more makes all
            // of them solid.
            if (static_cast<int>((s >> 8) % 100) < percent) c = '#';
        }
    return rows;
}
