// Definition file reader: "Key = value;" lines, one key per call, each call scanning
// the file from its start. Results: 1 found (output written), -1 no entry line for the
// key (output untouched), 0 the file cannot be opened or is too large for its kind
// (output untouched).
#pragma once

#include <cstdint>

// Longest line piece one read takes: the game's readers, and the visibility tool's
// integer and float readers (a 256-character buffer there).
constexpr int INI_PIECE_GAME = 65534;
constexpr int INI_PIECE_TOOL = 254;

// Largest file a reader opens: a larger one gives 0, as a file that cannot be opened,
// without a byte of it read (a sparse file of a terabyte would be scanned for hours).
// Each bound is far above the largest file of its kind. A maze file at its cell limit,
// with its five grids and a list line as long as a piece for every cell, is 4.3 GB;
// every other kind ("System.ini", "Game.ini", "Levels.ini", "Menu.ini", "Intro.ini",
// "Particles.ini", "Objects.ini") holds a few kilobytes.
constexpr int64_t INI_MAX_BYTES = int64_t(16) << 20;
constexpr int64_t INI_MAX_BYTES_MAZE = int64_t(8) << 30;

int Ini_Read_Int(const char* file, const char* key, int* value, int64_t maxBytes = INI_MAX_BYTES);
int Ini_Read_Float(const char* file, const char* key, float* value,
                   int64_t maxBytes = INI_MAX_BYTES);
// Copies at most size - 1 characters of the quoted text into *buffer, zero-terminated.
int Ini_Read_String(const char* file, const char* key, char** buffer, int size,
                    int64_t maxBytes = INI_MAX_BYTES);
// Stores the list's integers in order, at most maxCount of them.
int Ini_Read_Int_List(const char* file, const char* key, int** list, int maxCount,
                      int64_t maxBytes = INI_MAX_BYTES);
// The number of elements of the brace list.
int Ini_Count_List(const char* file, const char* key, int* count, int64_t maxBytes = INI_MAX_BYTES);

// The same readers with the line piece length as a parameter.
int Ini_Read_Int_Piece(const char* file, const char* key, int* value, int piece,
                       int64_t maxBytes = INI_MAX_BYTES);
int Ini_Read_Float_Piece(const char* file, const char* key, float* value, int piece,
                         int64_t maxBytes = INI_MAX_BYTES);
// Like Ini_Read_Int_List, and also tells how many values it stored.
int Ini_Read_Int_List_Stored(const char* file, const char* key, int** list, int maxCount,
                             int* stored, int64_t maxBytes = INI_MAX_BYTES);
// Like Ini_Read_Int_List_Stored with the line piece length as a parameter.
int Ini_Read_Int_List_Piece(const char* file, const char* key, int** list, int maxCount,
                            int* stored, int piece, int64_t maxBytes = INI_MAX_BYTES);

// One pass over a file for families of indexed keys, for callers that read one key per
// element of a large table from one file. A format holds one or two "%d" (the key is
// made with it as the readers' callers make theirs), no other '%', and the text after
// each "%d" is not empty and begins with a character that is not a digit. For every
// format and every n in 0 .. count - 1 (and, for a format of two numbers, every m of 0
// or more) the index keeps the value text of the first entry line that holds the key, so
// that its reads give exactly what the readers above give for that key.
struct Ini_Index;
// Null when the file cannot be opened (or is larger than maxBytes) or a format is not of
// that form.
Ini_Index* Ini_Index_Build(const char* file, const char* const* formats, int nFormats, int count,
                           int piece, int64_t maxBytes = INI_MAX_BYTES);
void Ini_Index_Free(Ini_Index* index);
// Results as the readers': 1 found, -1 no entry line for the key (output untouched).
int Ini_Index_Read_Int(const Ini_Index* index, int format, int n, int* value);
int Ini_Index_Read_Int_List(const Ini_Index* index, int format, int n, int** list, int maxCount,
                            int* stored);
int Ini_Index_Read_Float(const Ini_Index* index, int format, int n, float* value);
int Ini_Index_Read_String(const Ini_Index* index, int format, int n, char** buffer, int size);
// The key of a format of two numbers made with n and m (the reads above give -1 for such
// a format, these for one of one number).
int Ini_Index_Read_Int_Pair(const Ini_Index* index, int format, int n, int m, int* value);
int Ini_Index_Read_String_Pair(const Ini_Index* index, int format, int n, int m, char** buffer,
                               int size);
// For families read as a run, n = 0, 1, ... up to the first n with a key missing in any
// of them and below count (as a loop of per-key reads goes; families of two numbers are
// indexed but do not end it): how long that run is, with
// the index holding the keys in *index (null when the file cannot be read; free it
// either way).
int Ini_Index_Count_Run(const char* file, const char* const* formats, int nFormats, int count,
                        Ini_Index** index, int64_t maxBytes = INI_MAX_BYTES);
