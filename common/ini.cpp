#include "common/ini.h"

#include "common/path.h"

#include <cctype>
#include <cerrno>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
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

// Stores the list's values in order, at most maxCount of them; the number stored.
int List_Convert(const Value_Text& v, int** list, int maxCount) {
    int n = 0;
    if (maxCount <= 0) return 0;
    int* out = *list;
    const char* begin;
    const char* end;
    if (!List_Text(v, &begin, &end)) {
        out[n++] = 0;
        return n;
    }
    const char* p = begin;
    while (n < maxCount) {
        const char* comma = Find_First(p, end, ',');
        const char* stop = comma ? comma : end;
        out[n++] = Ini_To_Int(p, stop);
        if (!comma) break;
        p = comma + 1;
    }
    return n;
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

namespace {

// The text between the value's first and last quote, cut to size - 1 characters.
void String_Convert(const Value_Text& v, char** buffer, int size) {
    const char* open = Find_First(v.begin, v.end, '"');
    const char* close = open ? Find_Last(open + 1, v.end, '"') : nullptr;
    if (size <= 0) return;
    char* out = *buffer;
    size_t n = 0;
    if (open && close) {
        n = static_cast<size_t>(close - open - 1);
        if (n > static_cast<size_t>(size - 1)) n = static_cast<size_t>(size - 1);
        memcpy(out, open + 1, n);
    }
    out[n] = '\0';
}

} // namespace

int Ini_Read_String(const char* file, const char* key, char** buffer, int size) {
    std::vector<char> line;
    Value_Text v;
    int r = Ini_Scan(file, key, INI_PIECE_GAME, line, &v);
    if (r != 1) return r;
    String_Convert(v, buffer, size);
    return 1;
}

int Ini_Read_Int_List_Piece(const char* file, const char* key, int** list, int maxCount,
                            int* stored, int piece) {
    std::vector<char> line;
    Value_Text v;
    int r = Ini_Scan(file, key, piece, line, &v);
    if (r != 1) return r;
    const int n = List_Convert(v, list, maxCount);
    if (stored) *stored = n;
    return 1;
}

int Ini_Read_Int_List_Stored(const char* file, const char* key, int** list, int maxCount,
                             int* stored) {
    return Ini_Read_Int_List_Piece(file, key, list, maxCount, stored, INI_PIECE_GAME);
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

struct Ini_Index {
    struct Family {
        std::string prefix, suffix;
        // Per n: where the value text of its first entry line lies in text, or -1.
        std::vector<int64_t> begin;
        std::vector<int> length;
    };
    std::vector<Family> families;
    std::string text; // the value texts of the entry lines that hold a key, one after another
};

namespace {

// Splits a format into the text before and after its "%d"; false when it is not of the
// form the index serves.
bool Index_Split(const char* format, std::string* prefix, std::string* suffix) {
    const char* d = strstr(format, "%d");
    if (!d) return false;
    *prefix = std::string(format, d);
    *suffix = std::string(d + 2);
    if (prefix->find('%') != std::string::npos || suffix->find('%') != std::string::npos)
        return false;
    return !suffix->empty() && !isdigit(static_cast<unsigned char>((*suffix)[0]));
}

bool Is_Digit(char c) {
    return c >= '0' && c <= '9';
}

// Every n whose key occurs in text: at every place where the prefix stands, the digits
// after it are the one number whose key can stand there (the suffix begins with a
// non-digit), and only when they are written as "%d" writes them.
// The n whose key begins at q with the family's prefix, or -1: the digits after the
// prefix are the one number whose key can stand there (the suffix begins with a
// non-digit), and only when they are written as "%d" writes them.
int64_t Index_Key_At(const char* q, const Ini_Index::Family& fam, int count) {
    const char* digits = q + fam.prefix.size();
    const char* p = digits;
    int64_t n = 0;
    while (Is_Digit(*p) && p - digits < 11) n = n * 10 + (*p++ - '0');
    const size_t len = static_cast<size_t>(p - digits);
    if (len == 0 || Is_Digit(*p) || (digits[0] == '0' && len > 1) || n >= count) return -1;
    if (strncmp(p, fam.suffix.c_str(), fam.suffix.size()) != 0) return -1;
    return n;
}

// Calls f for every n whose key occurs in text, at every place the prefix stands.
template <class F> void Index_Keys(const char* text, const Ini_Index::Family& fam, int count, F f) {
    for (const char* q = text; (q = strstr(q, fam.prefix.c_str())); ++q) {
        const int64_t n = Index_Key_At(q, fam, count);
        if (n >= 0) f(static_cast<int>(n));
        if (!*q) break; // an empty prefix stands at the terminating zero too
    }
}

} // namespace

Ini_Index* Ini_Index_Build(const char* file, const char* const* formats, int nFormats, int count,
                           int piece) {
    if (nFormats < 0 || count < 0 || piece < 1) return nullptr;
    std::vector<Ini_Index::Family> families(static_cast<size_t>(nFormats));
    for (int k = 0; k < nFormats; ++k) {
        Ini_Index::Family& fam = families[static_cast<size_t>(k)];
        if (!Index_Split(formats[k], &fam.prefix, &fam.suffix)) return nullptr;
        fam.begin.assign(static_cast<size_t>(count), -1);
        fam.length.assign(static_cast<size_t>(count), 0);
    }
    FILE* f = File_Open(file, "r");
    if (!f) return nullptr;
    Ini_Index* index = new Ini_Index;
    index->families = std::move(families);
    // The same pieces and the same tests as Ini_Scan, once for every key.
    std::vector<char> line(static_cast<size_t>(piece) + 2, '\0');
    while (fgets(line.data(), piece + 1, f)) {
        const char* text = line.data();
        const char* eq = strchr(text, '=');
        if (!eq) continue;
        const char* semi = strchr(eq + 1, ';');
        if (!semi) continue;
        int64_t stored = -1; // where this line's value text went, once a key needs it
        for (Ini_Index::Family& fam : index->families) {
            Index_Keys(text, fam, count, [&](int n) {
                if (fam.begin[static_cast<size_t>(n)] >= 0) return;
                if (stored < 0) {
                    stored = static_cast<int64_t>(index->text.size());
                    index->text.append(eq + 1, semi);
                }
                fam.begin[static_cast<size_t>(n)] = stored;
                fam.length[static_cast<size_t>(n)] = static_cast<int>(semi - eq - 1);
            });
        }
    }
    fclose(f);
    return index;
}

void Ini_Index_Free(Ini_Index* index) {
    delete index;
}

namespace {

int Index_Value(const Ini_Index* index, int format, int n, Value_Text* v) {
    if (!index || format < 0 || static_cast<size_t>(format) >= index->families.size()) return -1;
    const Ini_Index::Family& fam = index->families[static_cast<size_t>(format)];
    if (n < 0 || static_cast<size_t>(n) >= fam.begin.size()) return -1;
    const int64_t begin = fam.begin[static_cast<size_t>(n)];
    if (begin < 0) return -1;
    if (!v) return 1;
    v->begin = index->text.data() + begin;
    v->end = v->begin + fam.length[static_cast<size_t>(n)];
    return 1;
}

} // namespace

int Ini_Index_Read_Int(const Ini_Index* index, int format, int n, int* value) {
    Value_Text v;
    const int r = Index_Value(index, format, n, &v);
    if (r == 1) *value = Ini_To_Int(v.begin, v.end);
    return r;
}

int Ini_Index_Read_Float(const Ini_Index* index, int format, int n, float* value) {
    Value_Text v;
    const int r = Index_Value(index, format, n, &v);
    if (r == 1) *value = Ini_To_Float(v.begin, v.end);
    return r;
}

int Ini_Index_Read_String(const Ini_Index* index, int format, int n, char** buffer, int size) {
    Value_Text v;
    const int r = Index_Value(index, format, n, &v);
    if (r == 1) String_Convert(v, buffer, size);
    return r;
}

int Ini_Index_Count_Run(const char* file, const char* const* formats, int nFormats, int count,
                        Ini_Index** index) {
    *index = nullptr;
    if (count <= 0) return 0;
    FILE* f = File_Open(file, "rb");
    if (!f) return 0;
    const long bytes = File_Bytes_Left(f);
    fclose(f);
    if (bytes < 0) return 0;
    // Keys 0 .. n - 1 each need a place of their own in the file to begin at.
    if (count > bytes + 1) count = int(bytes + 1);
    *index = Ini_Index_Build(file, formats, nFormats, count, INI_PIECE_GAME);
    if (!*index) return 0;
    int n = 0;
    for (; n < count; n++) {
        int k = 0;
        while (k < nFormats && Index_Value(*index, k, n, nullptr) == 1) k++;
        if (k < nFormats) break;
    }
    return n;
}

int Ini_Index_Read_Int_List(const Ini_Index* index, int format, int n, int** list, int maxCount,
                            int* stored) {
    Value_Text v;
    const int r = Index_Value(index, format, n, &v);
    if (r != 1) return r;
    const int got = List_Convert(v, list, maxCount);
    if (stored) *stored = got;
    return 1;
}
