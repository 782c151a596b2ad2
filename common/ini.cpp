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
#include <sys/stat.h>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

// File_Open (a plain file only), or null when the file is larger than maxBytes: its size
// is looked at before anything is read.
FILE* Ini_Open(const char* file, const char* mode, int64_t maxBytes) {
    FILE* f = File_Open(file, mode);
    if (!f) return nullptr;
    struct stat st;
    if (fstat(fileno(f), &st) != 0 || st.st_size > maxBytes) {
        fclose(f);
        return nullptr;
    }
    return f;
}

// The value text of an entry line: [begin, end) between the first '=' and the first
// ';' after it.
struct Value_Text {
    const char* begin;
    const char* end;
};

// Scans the file for the first line piece that contains the key, an '=' and a ';'
// after that '='. Returns 1 with the piece in line and its value text, -1, or 0.
int Ini_Scan(const char* file, const char* key, int piece, int64_t maxBytes,
             std::vector<char>& line, Value_Text* value) {
    FILE* f = Ini_Open(file, "r", maxBytes);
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

int Ini_Read_Int_Piece(const char* file, const char* key, int* value, int piece, int64_t maxBytes) {
    std::vector<char> line;
    Value_Text v;
    int r = Ini_Scan(file, key, piece, maxBytes, line, &v);
    if (r == 1) *value = Ini_To_Int(v.begin, v.end);
    return r;
}

int Ini_Read_Float_Piece(const char* file, const char* key, float* value, int piece,
                         int64_t maxBytes) {
    std::vector<char> line;
    Value_Text v;
    int r = Ini_Scan(file, key, piece, maxBytes, line, &v);
    if (r == 1) *value = Ini_To_Float(v.begin, v.end);
    return r;
}

int Ini_Read_Int(const char* file, const char* key, int* value, int64_t maxBytes) {
    return Ini_Read_Int_Piece(file, key, value, INI_PIECE_GAME, maxBytes);
}

int Ini_Read_Float(const char* file, const char* key, float* value, int64_t maxBytes) {
    return Ini_Read_Float_Piece(file, key, value, INI_PIECE_GAME, maxBytes);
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

int Ini_Read_String(const char* file, const char* key, char** buffer, int size, int64_t maxBytes) {
    std::vector<char> line;
    Value_Text v;
    int r = Ini_Scan(file, key, INI_PIECE_GAME, maxBytes, line, &v);
    if (r != 1) return r;
    String_Convert(v, buffer, size);
    return 1;
}

int Ini_Read_Int_List_Piece(const char* file, const char* key, int** list, int maxCount,
                            int* stored, int piece, int64_t maxBytes) {
    std::vector<char> line;
    Value_Text v;
    int r = Ini_Scan(file, key, piece, maxBytes, line, &v);
    if (r != 1) return r;
    const int n = List_Convert(v, list, maxCount);
    if (stored) *stored = n;
    return 1;
}

int Ini_Read_Int_List_Stored(const char* file, const char* key, int** list, int maxCount,
                             int* stored, int64_t maxBytes) {
    return Ini_Read_Int_List_Piece(file, key, list, maxCount, stored, INI_PIECE_GAME, maxBytes);
}

int Ini_Read_Int_List(const char* file, const char* key, int** list, int maxCount,
                      int64_t maxBytes) {
    return Ini_Read_Int_List_Stored(file, key, list, maxCount, nullptr, maxBytes);
}

int Ini_Count_List(const char* file, const char* key, int* count, int64_t maxBytes) {
    std::vector<char> line;
    Value_Text v;
    int r = Ini_Scan(file, key, INI_PIECE_GAME, maxBytes, line, &v);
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
    // Where a key's value text lies in text.
    struct Slot {
        int64_t begin;
        int length;
    };
    struct Family {
        // A format of two numbers has middle text between them; one of one has none.
        std::string prefix, middle, suffix;
        bool pair = false;
        // One number: per n, the slot of its first entry line (begin -1: none).
        std::vector<int64_t> begin;
        std::vector<int> length;
        // Two numbers: the slots of the pairs (n, m) found, by n << 32 | m.
        std::unordered_map<uint64_t, Slot> pairs;
    };
    std::vector<Family> families;
    std::string text; // the value texts of the entry lines that hold a key, one after another
};

namespace {

// Text that may follow a number of a key: the number's end must show in the key.
bool Follows_A_Number(const std::string& text) {
    return !text.empty() && !isdigit(static_cast<unsigned char>(text[0]));
}

// Splits a format into the texts around its one or two "%d"; false when it is not of the
// form the index serves.
bool Index_Split(const char* format, Ini_Index::Family* fam) {
    const char* d = strstr(format, "%d");
    if (!d) return false;
    fam->prefix = std::string(format, d);
    std::string rest(d + 2);
    const size_t second = rest.find("%d");
    fam->pair = second != std::string::npos;
    if (fam->pair) {
        fam->middle = rest.substr(0, second);
        rest.erase(0, second + 2);
        if (!Follows_A_Number(fam->middle)) return false;
    }
    fam->suffix = rest;
    for (const std::string* t : {&fam->prefix, &fam->middle, &fam->suffix})
        if (t->find('%') != std::string::npos) return false;
    return Follows_A_Number(fam->suffix);
}

bool Is_Digit(char c) {
    return c >= '0' && c <= '9';
}

// The number written at *p as "%d" writes a non-negative int, or -1; *p is moved past
// its digits. The text after a key's number begins with a non-digit, so the digits there
// are the one number whose key can stand there.
int64_t Number_At(const char** p) {
    const char* digits = *p;
    const char* q = digits;
    int64_t n = 0;
    while (Is_Digit(*q) && q - digits < 11) n = n * 10 + (*q++ - '0');
    *p = q;
    const size_t len = static_cast<size_t>(q - digits);
    if (len == 0 || Is_Digit(*q) || (digits[0] == '0' && len > 1) || n > INT_MAX) return -1;
    return n;
}

bool Text_At(const char** p, const std::string& text) {
    if (strncmp(*p, text.c_str(), text.size()) != 0) return false;
    *p += text.size();
    return true;
}

// Whether the family's key for some n below count (and, for two numbers, some m) begins
// at q with the prefix; which.
bool Index_Key_At(const char* q, const Ini_Index::Family& fam, int count, int* n, int* m) {
    const char* p = q + fam.prefix.size();
    const int64_t first = Number_At(&p);
    if (first < 0 || first >= count) return false;
    int64_t second = 0;
    if (fam.pair && (!Text_At(&p, fam.middle) || (second = Number_At(&p)) < 0)) return false;
    if (strncmp(p, fam.suffix.c_str(), fam.suffix.size()) != 0) return false;
    *n = static_cast<int>(first);
    *m = static_cast<int>(second);
    return true;
}

// Calls f(n, m) for every key of the family in text, at every place the prefix stands
// (m is 0 for a format of one number).
template <class F> void Index_Keys(const char* text, const Ini_Index::Family& fam, int count, F f) {
    for (const char* q = text; (q = strstr(q, fam.prefix.c_str())); ++q) {
        int n, m;
        if (Index_Key_At(q, fam, count, &n, &m)) f(n, m);
        if (!*q) break; // an empty prefix stands at the terminating zero too
    }
}

uint64_t Pair_Key(int n, int m) {
    return uint64_t(uint32_t(n)) << 32 | uint32_t(m);
}

} // namespace

Ini_Index* Ini_Index_Build(const char* file, const char* const* formats, int nFormats, int count,
                           int piece, int64_t maxBytes) {
    if (nFormats < 0 || count < 0 || piece < 1) return nullptr;
    std::vector<Ini_Index::Family> families(static_cast<size_t>(nFormats));
    for (int k = 0; k < nFormats; ++k) {
        Ini_Index::Family& fam = families[static_cast<size_t>(k)];
        if (!Index_Split(formats[k], &fam)) return nullptr;
        if (fam.pair) continue;
        fam.begin.assign(static_cast<size_t>(count), -1);
        fam.length.assign(static_cast<size_t>(count), 0);
    }
    FILE* f = Ini_Open(file, "r", maxBytes);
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
        auto Line_Slot = [&]() {
            if (stored < 0) {
                stored = static_cast<int64_t>(index->text.size());
                index->text.append(eq + 1, semi);
            }
            return Ini_Index::Slot{stored, static_cast<int>(semi - eq - 1)};
        };
        for (Ini_Index::Family& fam : index->families) {
            Index_Keys(text, fam, count, [&](int n, int m) {
                if (fam.pair) {
                    const uint64_t key = Pair_Key(n, m);
                    if (fam.pairs.find(key) == fam.pairs.end()) fam.pairs.emplace(key, Line_Slot());
                    return;
                }
                if (fam.begin[static_cast<size_t>(n)] >= 0) return;
                const Ini_Index::Slot slot = Line_Slot();
                fam.begin[static_cast<size_t>(n)] = slot.begin;
                fam.length[static_cast<size_t>(n)] = slot.length;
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

// The value text of a family's key: of n for a format of one number (m < 0), of the pair
// (n, m) for one of two.
int Index_Value(const Ini_Index* index, int format, int n, int m, Value_Text* v) {
    if (!index || format < 0 || static_cast<size_t>(format) >= index->families.size()) return -1;
    const Ini_Index::Family& fam = index->families[static_cast<size_t>(format)];
    if (n < 0 || fam.pair != (m >= 0)) return -1;
    Ini_Index::Slot slot;
    if (fam.pair) {
        const auto at = fam.pairs.find(Pair_Key(n, m));
        if (at == fam.pairs.end()) return -1;
        slot = at->second;
    } else {
        if (static_cast<size_t>(n) >= fam.begin.size()) return -1;
        slot = {fam.begin[static_cast<size_t>(n)], fam.length[static_cast<size_t>(n)]};
        if (slot.begin < 0) return -1;
    }
    if (!v) return 1;
    v->begin = index->text.data() + slot.begin;
    v->end = v->begin + slot.length;
    return 1;
}

int Index_Value(const Ini_Index* index, int format, int n, Value_Text* v) {
    return Index_Value(index, format, n, -1, v);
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

int Ini_Index_Read_Int_Pair(const Ini_Index* index, int format, int n, int m, int* value) {
    Value_Text v;
    const int r = m < 0 ? -1 : Index_Value(index, format, n, m, &v);
    if (r == 1) *value = Ini_To_Int(v.begin, v.end);
    return r;
}

int Ini_Index_Read_String_Pair(const Ini_Index* index, int format, int n, int m, char** buffer,
                               int size) {
    Value_Text v;
    const int r = m < 0 ? -1 : Index_Value(index, format, n, m, &v);
    if (r == 1) String_Convert(v, buffer, size);
    return r;
}

int Ini_Index_Count_Run(const char* file, const char* const* formats, int nFormats, int count,
                        Ini_Index** index, int64_t maxBytes) {
    *index = nullptr;
    if (count <= 0) return 0;
    FILE* f = Ini_Open(file, "rb", maxBytes);
    if (!f) return 0;
    const long bytes = File_Bytes_Left(f);
    fclose(f);
    if (bytes < 0) return 0;
    // Keys 0 .. n - 1 each need a place of their own in the file to begin at.
    if (count > bytes + 1) count = int(bytes + 1);
    *index = Ini_Index_Build(file, formats, nFormats, count, INI_PIECE_GAME, maxBytes);
    if (!*index) return 0;
    int n = 0;
    for (; n < count; n++) {
        int k = 0;
        // Families of two numbers are indexed whole and do not end the run.
        while (k < nFormats && ((*index)->families[static_cast<size_t>(k)].pair ||
                                Index_Value(*index, k, n, nullptr) == 1))
            k++;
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
