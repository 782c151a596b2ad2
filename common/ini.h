// Definition file reader: "Key = value;" lines, one key per call, each call scanning
// the file from its start. Results: 1 found (output written), -1 no entry line for the
// key (output untouched), 0 the file cannot be opened (output untouched).
#pragma once

// Longest line piece one read takes: the game's readers, and the visibility tool's
// integer and float readers (a 256-character buffer there).
constexpr int INI_PIECE_GAME = 65534;
constexpr int INI_PIECE_TOOL = 254;

int Ini_Read_Int(const char* file, const char* key, int* value);
int Ini_Read_Float(const char* file, const char* key, float* value);
// Copies at most size - 1 characters of the quoted text into *buffer, zero-terminated.
int Ini_Read_String(const char* file, const char* key, char** buffer, int size);
// Stores the list's integers in order, at most maxCount of them.
int Ini_Read_Int_List(const char* file, const char* key, int** list, int maxCount);
// The number of elements of the brace list.
int Ini_Count_List(const char* file, const char* key, int* count);

// The same readers with the line piece length as a parameter.
int Ini_Read_Int_Piece(const char* file, const char* key, int* value, int piece);
int Ini_Read_Float_Piece(const char* file, const char* key, float* value, int piece);
// Like Ini_Read_Int_List, and also tells how many values it stored.
int Ini_Read_Int_List_Stored(const char* file, const char* key, int** list, int maxCount,
                             int* stored);
