#include "common/ini.h"

#include "common/path.h"

#include <cerrno>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The value text of an entry line: [begin, end) between the first '=' and the first
// ';' after it.
struct Value_Text {
    const char* begin;
    const char* end;
};

// Scans the file for the first line piece that contains the key, an '=' and a ';'
// after that '='. Returns 1 with the piece in line and its value text, -1, or 0.
int Ini_Scan(const char* file, const char* key, int piece, std::vector<char>& line,
             Value_Text* value) {
    FILE* f = File_Open(file, "r");
    if (!f) return 0;
    line.assign(static_cast<size_t>(piece) + 2, '\0');
    // A read error ends the scan like the end of the file.
    while (fgets(line.data(), piece + 1, f)) {
        const char* text = line.data();
        if (!strstr(text, key)) continue;
        const char* eq = strchr(text, '=');
        if (!eq) continue;
        const char* semi = strchr(eq + 1, ';');
        if (!semi) continue;
        fclose(f);
        value->begin = eq + 1;
        value->end = semi;
        return 1;
    }
    fclose(f);
    return -1;
}

// Standard decimal conversion of the text up to end, kept inside int's range.
int Ini_To_Int(const char* begin, const char* end) {
    std::string text(begin, end);
    errno = 0;
    long v = strtol(text.c_str(), nullptr, 10);
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return static_cast<int>(v);
}

float Ini_To_Float(const char* begin, const char* end) {
    std::string text(begin, end);
    double v = strtod(text.c_str(), nullptr);
    if (std::isfinite(v) && std::fabs(v) > FLT_MAX) return v > 0 ? HUGE_VALF : -HUGE_VALF;
    return static_cast<float>(v);
}

const char* Find_First(const char* begin, const char* end, char c) {
    for (const char* p = begin; p < end; ++p)
        if (*p == c) return p;
    return nullptr;
}

const char* Find_Last(const char* begin, const char* end, char c) {
    for (const char* p = end; p > begin; --p)
        if (p[-1] == c) return p - 1;
    return nullptr;
}

// The list text between the first '{' and the last '}' of the value text; false when
// there is no such pair.
bool List_Text(const Value_Text& v, const char** begin, const char** end) {
    const char* open = Find_First(v.begin, v.end, '{');
    if (!open) return false;
    const char* close = Find_Last(open + 1, v.end, '}');
    if (!close) return false;
    *begin = open + 1;
    *end = close;
    return true;
}

} // namespace

int Ini_Read_Int_Piece(const char* file, const char* key, int* value, int piece) {
    std::vector<char> line;
    Value_Text v;
    int r = Ini_Scan(file, key, piece, line, &v);
    if (r == 1) *value = Ini_To_Int(v.begin, v.end);
    return r;
}

int Ini_Read_Float_Piece(const char* file, const char* key, float* value, int piece) {
    std::vector<char> line;
    Value_Text v;
    int r = Ini_Scan(file, key, piece, line, &v);
    if (r == 1) *value = Ini_To_Float(v.begin, v.end);
    return r;
}

int Ini_Read_Int(const char* file, const char* key, int* value) {
    return Ini_Read_Int_Piece(file, key, value, INI_PIECE_GAME);
}

int Ini_Read_Float(const char* file, const char* key, float* value) {
    return Ini_Read_Float_Piece(file, key, value, INI_PIECE_GAME);
}

int Ini_Read_String(const char* file, const char* key, char** buffer, int size) {
    std::vector<char> line;
    Value_Text v;
    int r = Ini_Scan(file, key, INI_PIECE_GAME, line, &v);
    if (r != 1) return r;
    const char* open = Find_First(v.begin, v.end, '"');
    const char* close = open ? Find_Last(open + 1, v.end, '"') : nullptr;
    if (size <= 0) return 1;
    char* out = *buffer;
    size_t n = 0;
    if (open && close) {
        n = static_cast<size_t>(close - open - 1);
        if (n > static_cast<size_t>(size - 1)) n = static_cast<size_t>(size - 1);
        memcpy(out, open + 1, n);
    }
    out[n] = '\0';
    return 1;
}

int Ini_Read_Int_List_Stored(const char* file, const char* key, int** list, int maxCount,
                             int* stored) {
    std::vector<char> line;
    Value_Text v;
    int r = Ini_Scan(file, key, INI_PIECE_GAME, line, &v);
    if (r != 1) return r;
    int n = 0;
    if (maxCount > 0) {
        int* out = *list;
        const char* begin;
        const char* end;
        if (!List_Text(v, &begin, &end)) {
            out[n++] = 0;
        } else {
            const char* p = begin;
            while (n < maxCount) {
                const char* comma = Find_First(p, end, ',');
                const char* stop = comma ? comma : end;
                out[n++] = Ini_To_Int(p, stop);
                if (!comma) break;
                p = comma + 1;
            }
        }
    }
    if (stored) *stored = n;
    return 1;
}

int Ini_Read_Int_List(const char* file, const char* key, int** list, int maxCount) {
    return Ini_Read_Int_List_Stored(file, key, list, maxCount, nullptr);
}

int Ini_Count_List(const char* file, const char* key, int* count) {
    std::vector<char> line;
    Value_Text v;
    int r = Ini_Scan(file, key, INI_PIECE_GAME, line, &v);
    if (r != 1) return r;
    const char* begin;
    const char* end;
    int n = 1;
    if (List_Text(v, &begin, &end))
        for (const char* p = begin; p < end; ++p) n += (*p == ',');
    *count = n;
    return 1;
}
