#include "tools/grid_builder.h"

#include "common/path.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

char* MazeText = nullptr;
int MazeWidth = 0;
int MazeHeight = 0;

int Text_Append_File(const char* destination, const char* source) {
    // Bytes, not text lines: a NUL or a ^Z in the source must not end the copy.
    // A device or a pipe in the source's place would append without end, or wait.
    FILE* in = File_Open_Exact(source, "rb");
    if (!in) return 0;
    FILE* out = fopen(destination, "a+b");
    if (!out) {
        fclose(in);
        return 0;
    }
    // Unbuffered, so that nothing waits to be written once a write has failed: the file is
    // then cut back to where the append began, since half the lists would leave a maze
    // that the game reads wrong and that no later append could mend.
    setvbuf(out, nullptr, _IONBF, 0);
    // Does the destination end in a newline? Without one the first appended line would
    // continue the last line of the maze file, and the reader would take the older key.
    bool needNewline = false;
    if (fseek(out, 0, SEEK_END) == 0 && ftell(out) > 0 && fseek(out, -1, SEEK_END) == 0)
        needNewline = fgetc(out) != '\n';
    fseek(out, 0, SEEK_END);
    const long before = ftell(out);
    bool ok = before >= 0;
    std::vector<char> buffer(65536);
    size_t n;
    while ((n = fread(buffer.data(), 1, buffer.size(), in)) > 0) {
        if (needNewline) {
            ok = fputc('\n', out) != EOF;
            needNewline = false;
        }
        if (!ok || fwrite(buffer.data(), 1, n, out) != n) {
            ok = false;
            break;
        }
    }
    if (ferror(in)) ok = false;
    fclose(in);
    if (!ok && before >= 0 && ftruncate(fileno(out), before) != 0) ok = false;
    if (fclose(out) != 0) ok = false;
    return ok ? 1 : 0;
}

int Maze_Read_Text(const char* file) {
    FILE* f = File_Open_Exact(file, "r");
    if (!f) return 0;
    // One pass over whole lines: rows of any length, "\r\n" or "\n" endings.
    std::vector<std::string> rows;
    std::string line;
    int c;
    bool open = false;
    while ((c = fgetc(f)) != EOF) {
        if (c == '\n') {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            rows.push_back(line);
            line.clear();
            open = false;
        } else {
            line.push_back(static_cast<char>(c));
            open = true;
        }
    }
    const bool failed = ferror(f) != 0;
    fclose(f);
    if (failed) return 0;
    if (open) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        rows.push_back(line);
    }
    // Empty lines after the last row, as editors often save them, are no rows; an empty
    // line inside the grid is a short row and still refused.
    while (!rows.empty() && rows.back().empty()) rows.pop_back();
    if (rows.empty() || rows[0].empty() || rows.size() > 65534 || rows[0].size() > 65534) return 0;
    const size_t width = rows[0].size();
    for (const std::string& row : rows)
        if (row.size() < width) return 0;
    const size_t cells = width * rows.size();
    char* text = static_cast<char*>(malloc(cells + 1));
    if (!text) return 0;
    for (size_t y = 0; y < rows.size(); ++y) memcpy(text + y * width, rows[y].data(), width);
    text[cells] = '\0';
    free(MazeText);
    MazeText = text;
    MazeWidth = static_cast<int>(width);
    MazeHeight = static_cast<int>(rows.size());
    return 1;
}

int Maze_Write_Default(const char* file) {
    if (!MazeText) return 0;
    FILE* f = fopen(file, "w");
    if (!f) return 0;
    fprintf(f, "/*\n default mazefile\n*/\n\n");
    fprintf(f, "Width = %d;\n", MazeWidth);
    fprintf(f, "Height = %d;\n", MazeHeight);
    fprintf(f, "\nStart_X = 1;\nStart_Y = 1;\n\nRatio_2D = 10;\nRatio_3D = 100;\n\n");
    fprintf(f, "Material_Num = 1;\nMaterial[0] = \"dummy\";\n\n");
    fprintf(f, "Maze = \"%s\";\n", MazeText);
    memset(MazeText, 'A', static_cast<size_t>(MazeWidth) * static_cast<size_t>(MazeHeight));
    fprintf(f, "\n");
    fprintf(f, "Maze.Ceiling = \"%s\"; \n", MazeText);
    fprintf(f, "Maze.Floor = \"%s\"; \n", MazeText);
    fprintf(f, "Maze.Wall = \"%s\"; \n", MazeText);
    const bool written = !ferror(f);
    return fclose(f) == 0 && written ? 1 : 0;
}
